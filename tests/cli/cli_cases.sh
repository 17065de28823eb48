# Sourced by the command-line tests after cli_scratch_home.sh: runs one case
# of a table and checks its exit status, that stderr has exactly one line
# (besides progress lines) holding the expected words, and that the working folder's files did not
# change. Usage: expect <status> <words on stderr> <command words...>
failures=0
snapshot() { (cd "$work/user" && find . -type f -exec md5sum {} + | sort) 2>/dev/null; }
expect() {
    local want_status=$1 want_words=$2
    shift 2
    local before status lines
    before=$(snapshot)
    (cd "$work/user" && timeout 60 "$cli" "$@" >"$work/out" 2>"$work/err" </dev/null)
    status=$?
    lines=$(grep -cv ': game [0-9]* of [0-9]*$' "$work/err")  # progress lines aside
    if [ "$status" -ne "$want_status" ]; then
        echo "FAIL: $*: exit status $status, expected $want_status"; cat "$work/err"; failures=$((failures + 1))
    elif [ -n "$want_words" ] && { [ "$lines" -ne 1 ] || ! grep -qF -- "$want_words" "$work/err"; }; then
        echo "FAIL: $*: stderr is not one line with '$want_words':"; cat "$work/err"; failures=$((failures + 1))
    elif [ "$before" != "$(snapshot)" ]; then
        echo "FAIL: $*: the user's files changed"; failures=$((failures + 1))
    fi
}
finish() {
    [ "$failures" -eq 0 ] && echo "$1: all cases passed"
    exit "$failures"
}
