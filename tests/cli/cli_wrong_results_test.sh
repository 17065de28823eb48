#!/bin/bash
# Inputs that used to give a wrong answer without a word: FEN read in part,
# files that are not PDN, games that end with a stray set-up or disagree
# about their result, a bad game in an analysed file, and a home folder
# that cannot be used.
set -u
cli="$1"
src="$2"
. "$(dirname "$0")/../cli_scratch_home.sh" cli-wrong-results
. "$(dirname "$0")/cli_cases.sh"
mkdir -p "$work/user"
cd "$work/user" || exit 1
check() { "$@" || { echo "FAIL: $*"; failures=$((failures + 1)); }; }

# FEN arguments are read whole; a full stop, blanks and quotes may close them.
expect 2 'reading stopped at character 7 (" 32:B1, 2")' analyse --depth 2 "W:W31, 32:B1, 2"
expect 2 "no square of the board (1 to 50) at character 4" eval "W:W51:B1"
expect 2 'egdb value: cannot use the FEN "W:W31, 32:B1, 2"' egdb value . "W:W31, 32:B1, 2"
expect 2 "more than 20 pieces of one side" perft 1 "W:W1-25:B30-50"
expect 2 "Black has no pieces: the game is over" autoplay --fen "W:W31,32:B"
expect 0 "" perft 1 '"W:W31-50:B1-20". '

# Random bytes and UTF-16 text hold no readable game.
head -c 20000 /dev/urandom >random.pdn
printf '\xff\xfe[\0E\0v\0e\0n\0t\0 \0"\0a\0"\0]\0\n\0001\0.\0 \0003\0002\0-\0002\0008\0' >utf16.pdn
expect 2 "random.pdn holds no readable game" pdn check random.pdn
expect 2 "utf16.pdn holds no readable game" pdn check utf16.pdn

# A game that ends by taking the last piece, and one whose side to move has
# no move at the start: no stray set-up, the same result in the tag and
# after the moves, and the record replays.
for case in "W:W32:B27|2-0|1. 32x21 2-0" "B:W46,47:B41|2-0| 2-0"; do
    IFS='|' read -r fen result moves <<<"$case"
    expect 0 "" autoplay --time 0.02 --hash 4 --fen "$fen"
    sed -n '/^\[Event/,$p' "$work/out" >"$work/game.pdn"
    check grep -qx "\[Result \"$result\"\]" "$work/game.pdn"
    check grep -qx -- "$moves" "$work/game.pdn"
    check "$cli" pdn check "$work/game.pdn"
done

# The same two games over DamExchange on loopback, each side playing each
# colour: both games files agree on the results and hold no stray set-up.
for fen in "W:W32:B27" "B:W46,47:B41"; do
    printf '[Event "start"]\n[FEN "%s"]\n*\n' "$fen" >start.pdn
    for side in follower initiator; do mkdir -p "$work/$side"; done
    HOME="$work/follower" XDG_CONFIG_HOME= timeout 60 "$cli" dxp --listen --port 0 --bind 127.0.0.1 --hash 4 \
        --threads 1 --ponder off --max-seconds 50 >"$work/follower.out" 2>&1 &
    follower=$!
    port=
    for _ in $(seq 1 200); do
        port=$(sed -n 's/^dxp: listening on port \([0-9]*\)$/\1/p' "$work/follower.out")
        [ -n "$port" ] && break
        sleep 0.05
    done
    HOME="$work/initiator" XDG_CONFIG_HOME= timeout 60 "$cli" dxp --connect 127.0.0.1 --port "${port:-1}" \
        --start-file start.pdn --games 2 --initial 1 --increment 0.02 --hash 4 --threads 1 --ponder off \
        --max-seconds 50 >"$work/initiator.out" 2>&1
    check test $? -eq 0
    wait "$follower"
    for side in follower initiator; do
        games=$(sed -n 's/^games file: //p' "$work/$side.out")
        check test "$(grep -c '^\[Result "2-0"\]$' "$games")" -eq 2
        check test "$(grep -c ' 2-0$' "$games")" -eq 2
        check test "$(grep -c '/FEN' "$games")" -eq 0
        check "$cli" pdn check "$games"
    done
done

# analyse-pdn goes on after a bad game, names it and the file on stderr,
# and exits 1.
printf '[Event "good"]\n1. 32-28 19-23 *\n\n[Event "bad"]\n1. 32-29 *\n\n[Event "good too"]\n1. 31-27 *\n' >bad.pdn
expect 1 "analyse-pdn: bad.pdn: game 2: 32-29: cannot match the pdn move to the position." \
    analyse-pdn bad.pdn --time 0.01 --hash 4
analysis=$(sed -n 's/^file: //p' "$work/out")
check test "$(grep -c '^\[Event ' "$analysis")" -eq 3

# An analysis file that cannot be written is an error, not a success.
data="$HOME/Documents/Quillfen/Tarnwick International"
rm -f "$data/analysis.txt"
mkdir -p "$data/analysis.txt/in the way"
printf '[Event "good"]\n1. 32-28 *\n' >good.pdn
expect 1 "cannot write the analysis file $data/analysis.txt" analyse-pdn good.pdn --time 0.01 --hash 4
rm -rf "$data/analysis.txt"

# Without a usable home the data goes to a folder of our own, never the
# working folder, where the user's analysis.txt stays as it was.
echo "the user's own notes" >analysis.txt
printf '[Event "one"]\n1. 32-28 *\n' >one.pdn
echo "a file, not a folder" >"$work/home-file"
for home in "" "relative/home" "$work/home-file"; do
    HOME="$home" XDG_CONFIG_HOME= XDG_STATE_HOME= XDG_RUNTIME_DIR= \
        expect 0 "no usable documents folder: the logs and analysis files go to /" \
        analyse-pdn one.pdn --time 0.01 --hash 4
    check test "$(cat analysis.txt)" = "the user's own notes"
    check test ! -e Tarnwick.log
done

# book probe says whose point of view its values take and labels the pick.
expect 0 "" book probe "$src/data/Tarnwick.odb" "W:W31-50:B1-20"
check grep -q "values from Black's point of view" "$work/out"
check grep -q "^engine's pick (book mode 3" "$work/out"

# A book build started again with its journal takes every value from it
# and grows the same book.
(cd "$work/user" && "$cli" book build --out first.odb --positions 6 --depth 2 --hash 1 --journal values.txt \
    >/dev/null 2>"$work/err")
check test -s first.odb
check grep -q "^tarnwick book values 1: depth 2, table 1 MB, weights crc32 [0-9a-f]\{8\}$" values.txt
lines=$(wc -l <values.txt)
(cd "$work/user" && "$cli" book build --out second.odb --positions 6 --depth 2 --hash 1 --journal values.txt \
    >/dev/null 2>"$work/err")
check grep -q "^$((lines - 1)) values from the journal values.txt$" "$work/err"
check cmp -s first.odb second.odb
check test "$(wc -l <values.txt)" -eq "$lines"
rm -f first.odb second.odb values.txt

# play ends a drawn king ending by the rule that applies and says so.
expect 0 "" play --engine both --time 0.01 --hash 4 --fen "W:WK46,K1,40:BK5"
check grep -qx "1-1: draw: kings on both sides and at most three pieces each" "$work/out"
finish "wrong results"
