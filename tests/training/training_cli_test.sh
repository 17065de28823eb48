#!/bin/sh
# tarnwick-cli selfplay, train and match on a tiny scale, in a scratch home.
# Usage: training_cli_test.sh <tarnwick-cli> <distance-to-win folder>
cli=$1
dtw=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents"
mkdir -p "$HOME"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cli" weights init base.bin >/dev/null || fail "weights init"

# Same seed, same games, whatever the number of jobs.
"$cli" selfplay --weights base.bin --games 3 --depth 2 --seed 5 --out one.bin --jobs 1 >out1.txt || fail "selfplay --jobs 1"
"$cli" selfplay --weights base.bin --games 3 --depth 2 --seed 5 --out two.bin --jobs 2 >out2.txt || fail "selfplay --jobs 2"
cmp -s one.bin two.bin || fail "selfplay output depends on --jobs"
grep -q '^selfplay: 3 games' out1.txt || fail "selfplay summary: $(cat out1.txt)"
"$cli" selfplay --weights base.bin --games 3 --depth 2 --seed 6 --out other.bin >/dev/null || fail "selfplay seed 6"
cmp -s one.bin other.bin && fail "another seed gave the same games"

# A series cut into shares joins into the file of one run; a join without
# every share names the one missing and writes nothing.
for i in 0 1; do
    "$cli" selfplay --weights base.bin --games 3 --depth 2 --seed 5 --out "share$i" --shard "$i/2" >/dev/null || fail "selfplay --shard $i/2"
done
"$cli" selfplay --join share1 share0 --out joined.bin >join.txt || fail "selfplay --join: $(cat join.txt)"
cmp -s one.bin joined.bin || fail "joined self-play shares differ from one run"
"$cli" selfplay --join share1 --out lone.bin >/dev/null 2>err.txt
[ $? -eq 2 ] && grep -q "missing share 0/2" err.txt || fail "join without share 0: $(cat err.txt)"
[ -e lone.bin ] && fail "a join with a share missing wrote a file"
"$cli" relabel --weights base.bin --data one.bin --depth 2 --out rl.bin >/dev/null || fail "relabel"
"$cli" relabel --weights base.bin --data one.bin --depth 2 --out rl0 --shard 0/2 >/dev/null || fail "relabel --shard 0/2"
"$cli" relabel --weights base.bin --data one.bin --depth 2 --out rl1 --shard 1/2 >/dev/null || fail "relabel --shard 1/2"
"$cli" relabel --join rl0 rl1 --out rljoined.bin >/dev/null || fail "relabel --join"
cmp -s rl.bin rljoined.bin || fail "joined relabel shares differ from one run"

# The self-play output reads back into the trainer, which writes a loadable file.
"$cli" train --data one.bin other.bin --out trained.bin --epochs 2 --holdout 0.3 >train.txt || fail "train: $(cat train.txt)"
grep -q 'held-out loss' train.txt || fail "train reports no held-out loss"
[ "$(wc -c <trained.bin)" -eq 8503076 ] || fail "trained file has the wrong size"

# Deeper labels for the quiet positions read back into the trainer.
"$cli" relabel --weights base.bin --data one.bin other.bin --depth 3 --every 2 --out deeper.bin --jobs 2 >relabel.txt ||
    fail "relabel: $(cat relabel.txt)"
grep -Eq '^relabel: [0-9]+ positions read, [0-9]+ quiet, [1-9][0-9]* searched' relabel.txt || fail "relabel line: $(cat relabel.txt)"
"$cli" train --data deeper.bin --out trained2.bin --epochs 2 --holdout 0.3 >/dev/null || fail "train on relabelled positions"

# A training file that cannot be written whole (here: past the file size
# limit) is a failure that leaves neither a partial file nor a temporary
# one: an older file of that name stays as it was.
cp deeper.bin capped.bin
(trap '' XFSZ && ulimit -f 1 && exec "$cli" relabel --weights base.bin --data one.bin --depth 1 --out capped.bin >/dev/null \
    2>capped.txt)
[ $? -eq 1 ] || fail "relabel past the file size limit: exit status not 1"
grep -q "cannot write capped.bin" capped.txt || fail "relabel past the file size limit: $(cat capped.txt)"
cmp -s deeper.bin capped.bin || fail "relabel past the file size limit changed the older file"
ls capped.bin.* 2>/dev/null && fail "relabel past the file size limit left a temporary file"
# The same for a weights file written by train.
cp trained.bin capped_weights.bin
(trap '' XFSZ && ulimit -f 1 && exec "$cli" train --data one.bin --out capped_weights.bin --epochs 1 >/dev/null \
    2>capped.txt)
[ $? -eq 1 ] || fail "train past the file size limit: exit status not 1"
grep -q "cannot write capped_weights.bin" capped.txt || fail "train past the file size limit: $(cat capped.txt)"
cmp -s trained.bin capped_weights.bin || fail "train past the file size limit changed the older file"
ls capped_weights.bin.* 2>/dev/null && fail "train past the file size limit left a temporary file"

printf 'not a training file' >junk.bin
"$cli" train --data junk.bin --out x.bin >/dev/null 2>err.txt
[ $? -eq 2 ] || fail "train on junk should exit 2"
[ -e x.bin ] && fail "train on junk wrote a file"

# A match prints its totals in the closing line.
"$cli" match --a trained.bin --b base.bin --games 2 --depth 1 >match.txt || fail "match failed"
line=$(tail -n 1 match.txt)
echo "$line" | grep -Eq '^match: [0-9]+-[0-9]+-[0-9]+ for A, score [0-9.]+%, elo [+-][0-9]+ \+/- [0-9]+$' ||
    fail "match line: $line"
counts=$(echo "$line" | sed -E 's/^match: ([0-9]+)-([0-9]+)-([0-9]+).*/\1 \2 \3/')
set -- $counts
total=$(($1 + $2 + $3))
[ "$total" = 2 ] || fail "match played $total games, expected 2"
"$cli" match --a missing.bin --b base.bin --games 2 >/dev/null 2>&1 && fail "match with a missing file succeeded"

# Games from starting positions of a file; a database folder that holds none is refused.
"$cli" endgame-starts --count 3 --seed 5 >starts.txt || fail "endgame-starts failed"
[ "$(wc -l <starts.txt)" = 3 ] || fail "endgame-starts printed $(wc -l <starts.txt) lines, expected 3"
"$cli" match --a base.bin --b base.bin --games 4 --depth 1 --positions starts.txt >match2.txt ||
    fail "match from positions failed"
tail -n 1 match2.txt | grep -Eq '^match: [0-9]+-[0-9]+-[0-9]+ for A' || fail "match from positions: $(tail -n 1 match2.txt)"
mkdir -p nodb
"$cli" match --a base.bin --b base.bin --games 2 --depth 1 --positions starts.txt --egdb-a nodb >/dev/null 2>&1 &&
    fail "match with an empty database folder succeeded"
# A distance database's lookups are distances, not values the search may use.
"$cli" match --a base.bin --b base.bin --games 2 --depth 1 --positions starts.txt --egdb-b "$dtw" >/dev/null 2>&1 &&
    fail "match with a distance database as a player's database succeeded"
echo "W:W31:B10,nonsense" >bad.txt
"$cli" match --a base.bin --b base.bin --games 2 --depth 1 --positions bad.txt >/dev/null 2>&1
[ $? -eq 2 ] || fail "match on a bad positions file should exit 2"

# The 2-move ballots are 79 openings; a book that cannot be read is refused.
"$cli" match --a base.bin --b base.bin --games 2 --depth 1 --ballots 2 --first-opening 78 >match3.txt ||
    fail "match over the last 2-move ballot failed"
grep -q "^match: " match3.txt || fail "2-move ballot match line: $(cat match3.txt)"
"$cli" match --a base.bin --b base.bin --games 2 --depth 1 --ballots 2 --first-opening 79 >/dev/null 2>&1
[ $? -eq 2 ] || fail "--first-opening beyond the 2-move ballots should exit 2"
"$cli" match --a base.bin --b base.bin --games 2 --depth 1 --book-a missing.odb >/dev/null 2>err.txt &&
    fail "match with a missing book succeeded"
grep -q "missing.odb" err.txt || fail "missing book not named: $(cat err.txt)"

# A network trained on the games: the same seed writes the same file
# whatever the threads, and a match player evaluates with it.
"$cli" network train --data one.bin other.bin --out net1.twn --epochs 2 --holdout 0.3 --seed 3 --compare base.bin \
    >ntrain.txt || fail "network train: $(cat ntrain.txt)"
grep -Eq '^network train: the pattern evaluation of base.bin: held-out loss [0-9.]+$' ntrain.txt ||
    fail "network train --compare: $(cat ntrain.txt)"
grep -Eq '^network train: epoch 2: fitted loss [0-9.]+, held-out loss [0-9.]+' ntrain.txt ||
    fail "network train reports no held-out loss: $(cat ntrain.txt)"
grep -Eq '^network train: quantised: held-out loss [0-9.]+; .* mean difference [0-9.]+, worst [0-9.]+ evaluation units$' ntrain.txt ||
    fail "network train reports no quantisation check: $(cat ntrain.txt)"
"$cli" network train --data one.bin other.bin --out net2.twn --epochs 2 --holdout 0.3 --seed 3 --threads 2 >/dev/null ||
    fail "network train --threads 2"
cmp -s net1.twn net2.twn || fail "network train output depends on --threads"
# Smaller sizes: written with them, played with, and carried on by --init
# unless other sizes are asked for.
"$cli" network train --data one.bin --out small.twn --epochs 1 --width 64 --hidden 8 >nsmall.txt ||
    fail "network train --width 64 --hidden 8: $(cat nsmall.txt)"
grep -q '^network train: wrote small.twn (64/8) in ' nsmall.txt || fail "small network's sizes: $(cat nsmall.txt)"
"$cli" network train --data one.bin --out small2.twn --epochs 1 --init small.twn >nsmall.txt ||
    fail "network train --init of a small network: $(cat nsmall.txt)"
grep -q '(64/8)' nsmall.txt || fail "--init did not keep the small network's sizes: $(cat nsmall.txt)"
"$cli" network train --data one.bin --out never.twn --epochs 1 --init small.twn --width 128 >err.txt 2>&1
[ $? -eq 2 ] && grep -q "starting network's sizes are 64/8, not 128/8" err.txt || fail "--init of other sizes: $(cat err.txt)"
"$cli" network train --data one.bin --out never.twn --width 48 >/dev/null 2>&1 && fail "--width 48 was taken"
[ ! -e never.twn ] || fail "a refused training still wrote a network"
"$cli" match --a base.bin --b base.bin --eval-a network --network-a small.twn --games 2 --depth 2 >nmatch.txt ||
    fail "match with a small network: $(cat nmatch.txt)"
"$cli" match --a base.bin --b base.bin --games 2 --depth 2 --moves-out pattern.txt >/dev/null || fail "match of the weights"
"$cli" match --a base.bin --b base.bin --eval-a network --network-a net1.twn --games 2 --depth 2 --moves-out net.txt \
    >nmatch.txt || fail "match with a network for A: $(cat nmatch.txt)"
grep -Eq '^match: [0-9]+-[0-9]+-[0-9]+ for A' nmatch.txt || fail "network match line: $(cat nmatch.txt)"
cmp -s pattern.txt net.txt && fail "player A played the same moves with the network as with the weights"
# A player's network file that cannot be used: one line naming it, status 2.
head -c 100 net1.twn >short.twn
"$cli" match --a base.bin --b base.bin --eval-b network --network-b short.twn --games 2 --depth 1 >err.txt 2>&1
[ $? -eq 2 ] || fail "match with a short network file should exit 2"
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q '^match: cannot use network short.twn: ' err.txt ||
    fail "short network file: $(cat err.txt)"
"$cli" match --a base.bin --b base.bin --network-a net1.twn --games 2 --depth 1 >err.txt 2>&1
[ $? -eq 2 ] && grep -q -- '--network-a needs --eval-a network' err.txt || fail "--network-a alone: $(cat err.txt)"

# Self-play and relabelling with the network: other games and scores than
# with the weights, shares that name the network in their series, and a
# network file that cannot be used refused.
"$cli" selfplay --weights base.bin --network net1.twn --games 3 --depth 2 --seed 5 --out netgames.bin >/dev/null ||
    fail "selfplay with a network"
cmp -s one.bin netgames.bin && fail "selfplay with a network played the games of the weights"
"$cli" selfplay --weights base.bin --network net1.twn --games 3 --depth 2 --seed 5 --out netshare0 --shard 0/2 \
    >/dev/null || fail "selfplay --shard with a network"
"$cli" selfplay --join share1 netshare0 --out mixed.bin >/dev/null 2>err.txt
[ $? -ne 0 ] || fail "shares played with and without the network were joined"
"$cli" selfplay --weights base.bin --network net1.twn --games 3 --depth 2 --seed 5 --out netshare1 --shard 1/2 \
    >/dev/null || fail "selfplay --shard 1/2 with a network"
"$cli" selfplay --join netshare0 netshare1 --out netjoined.bin >/dev/null || fail "selfplay --join of network shares"
cmp -s netgames.bin netjoined.bin || fail "joined network shares differ from one run"
"$cli" relabel --weights base.bin --network net1.twn --data one.bin --depth 2 --out netrl.bin >/dev/null ||
    fail "relabel with a network"
cmp -s rl.bin netrl.bin && fail "relabel with a network gave the scores of the weights"
for command in selfplay relabel; do
    if [ "$command" = selfplay ]; then args="--games 1 --depth 1"; else args="--data one.bin --depth 1"; fi
    # shellcheck disable=SC2086
    "$cli" $command --weights base.bin --network short.twn $args --out never.bin >err.txt 2>&1
    [ $? -eq 2 ] && [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^$command: cannot use network short.twn: " err.txt ||
        fail "$command with a short network file: $(cat err.txt)"
done
[ ! -e never.bin ] || fail "a refused network file still wrote a training file"

[ "$failures" -eq 0 ] && echo "all training cli checks passed"
exit "$failures"
