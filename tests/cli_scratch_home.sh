# Sourced by the command-line tests: a scratch folder as the user's home, so
# that no test writes into a real one, removed on exit; `fail` prints a
# reason and the command's output ("$work/out") and ends the test.
# Usage: . cli_scratch_home.sh <name used in the folder's name>
work=$(mktemp -d "/tmp/tw-$1-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
fail() {
    echo "FAIL: $*"
    cat "$work/out" 2>/dev/null
    exit 1
}
