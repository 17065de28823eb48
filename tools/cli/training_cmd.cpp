// tarnwick-cli selfplay, train and match: making evaluation weights and
// measuring them against each other.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "engine_setup.h"
#include "eval/program_network.h"
#include "hub/hub_client.h"
#include "player_eval_option.h"
#include "training_files.h"
#include "training/endgame_starts.h"
#include "training/match.h"
#include "training/match_settings.h"
#include "training/relabel.h"
#include "training/selfplay.h"
#include "training/share_join.h"
#include "training/trainer.h"

namespace {

// The steady clock is used so that a change of the system time during a long run cannot distort
// the result.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A failure of the work itself (not of the input): one line, status 1.
void fail_run(const char *command, const std::string &what) {
    std::cerr << command << ": " << what << '\n';
    // This only stores the status and does not leave the program, so the caller has to return by
    // itself; most do so with "return fail_run(...)".
    cli::exit_status() = 1;
}

bool write_records(const char *command, const std::string &out, const std::vector<TrainingRecord> &records) {
    // The file functions used here return 0 for success, the reverse of the bool helpers around
    // them.
    if (write_training_file(out, records) == 0) return true;
    fail_run(command, "cannot write " + out);
    return false;
}

// The CRC-32 of a weights file, which names it in a series; false (with
// its message given) when it cannot be read.
bool weights_crc(const char *command, const std::string &path, std::uint32_t &crc) {
    std::vector<unsigned char> bytes;
    std::string why;
    if (read_file_bytes(path, bytes, why) != 0) {
        cli::fail_input(std::string(command) + ": cannot read " + path + ": " + why);
        return false;
    }
    // Only the contents are summed, not the path, so the same weights under another file name give
    // the same number.
    crc = bytes_crc32(bytes.data(), bytes.size());
    return true;
}

// Writes share `index`/`count` of a series; false (with its message given) on failure.
bool write_share(const char *command, const std::string &out, const ShareHeader &header,
                 std::vector<std::uint32_t> item_records, std::vector<TrainingRecord> records) {
    // Both vectors arrive by value and are moved on into the share. A caller that passes a named
    // vector therefore keeps its own copy and can still use it.
    Share share{header, std::move(item_records), std::move(records)};
    if (write_share_file(out, share) == 0) return true;
    fail_run(command, "cannot write " + out);
    return false;
}

// `command --join <files> --out <file>`: the shares of one series into the
// training file a single run of the series writes.
void join(const char *command, const std::vector<std::string> &files, const std::string &out) {
    // Every input and the output are checked before the first share is loaded, so a mistyped path
    // is reported before any of the reading is done.
    for (const std::string &path : files)
        if (!cli::readable_file(command, path)) return;
    if (!cli::writable_file(command, out)) return;
    std::vector<NamedShare> shares;
    for (const std::string &path : files) {
        NamedShare s{path, {}};
        std::string why;
        // One share that cannot be read refuses the whole join, and nothing has been written by
        // then.
        if (read_share_file(path, s.share, why) != 0)
            return cli::fail_input(std::string(command) + ": cannot join " + path + ": " + why);
        shares.push_back(std::move(s));
    }
    std::vector<TrainingRecord> records;
    std::string error;
    // A refusal by join_shares counts as bad input, since the files given do not fit together,
    // while a failed write below counts as a failed run.
    if (!join_shares(command, shares, records, error)) return cli::fail_input(std::string(command) + ": " + error);
    if (!write_records(command, out, records)) return;
    // front() needs at least one share. That holds because the callbacks call join() only with a
    // non-empty list and an unreadable file has returned above. The item count in a header is that
    // of the whole series, so the first share's header serves for the total.
    std::printf("%s: joined %zu shares, %ld items, %zu positions into %s\n", command, shares.size(),
                shares.front().share.header.items, records.size(), out.c_str());
}

// The share of `--shard i/n`; false (with its message given) when the text is no share.
bool read_shard(const char *command, const std::string &text, int &index, int &count) {
    // Without --shard the index and count keep the values the options already have, and the caller
    // goes on as an unsharded run.
    if (text.empty()) return true;
    if (parse_share(text, index, count)) return true;
    cli::fail_input(std::string(command) + ": --shard " + text + " is not i/n with 0 <= i < n");
    return false;
}

// The network of --eval/--network, and the CRC-32 of its file for the
// series of shares; false (with the line given) when a named file cannot be used.
bool choose_network(const char *command, const cli::EvalChoice &eval, std::shared_ptr<const Network> &network,
                    std::uint32_t &crc) {
    // There are three results: ok false is a failure, a null network with ok true means that none
    // is used and leaves crc as it was, and a network goes on to have its file summed.
    bool ok = true;
    network = cli::chosen_network(command, eval, ok);
    if (!ok || !network) return ok;
    // When no file was named, the network is the program's own, so the sum is taken over that file
    // instead.
    return weights_crc(command, eval.network_file.empty() ? program_network_path() : eval.network_file, crc);
}

// The options are taken by value because the shard, the network and its CRC are filled in here.
// Input is checked first, then the games are played, then one file is written: a training file, or
// with a shard a share file.
void selfplay(SelfplayOptions o, const cli::EvalChoice &eval, const std::string &shard, const std::string &out) {
    // The parser cannot mark these two as required, because --join runs without them. The command
    // sets games to 0 beforehand, so 0 here means that --games was not given.
    if (o.weights.empty() || o.games <= 0) return cli::fail_input("selfplay: --weights and --games are required");
    if (!read_shard("selfplay", shard, o.shard, o.shards)) return;
    if (!cli::readable_file("selfplay", o.weights) || !cli::writable_file("selfplay", out)) return;
    std::uint32_t crc = 0;
    // The weights are summed only for a share, where the CRC goes into the series text. In an
    // ordinary run crc stays 0 and the header built from it is not written.
    if (!shard.empty() && !weights_crc("selfplay", o.weights, crc)) return;
    if (!choose_network("selfplay", eval, o.network, o.network_crc)) return;
    const auto start = std::chrono::steady_clock::now();
    cli::init_data();  // the main log, where weights that cannot be read are reported
    std::vector<TrainingRecord> records;
    SelfplaySummary s;
    std::string error;
    if (!run_selfplay(o, records, s, error)) return fail_run("selfplay", error);
    if (shard.empty() && !write_records("selfplay", out, records)) return;
    // The header carries the games of the whole series, not those of this share, together with the
    // share's place in it. For --shard 1/4 --games 100 that is 100 items, index 1, count 4.
    const ShareHeader header{"selfplay", selfplay_series(o, crc), o.games, o.shard, o.shards};
    // game_records gives the number of records of each game, since games differ in length and the
    // flat list of records does not show where one ends.
    if (!shard.empty() && !write_share("selfplay", out, header, s.game_records, records)) return;
    const double seconds = seconds_since(start);
    // The rate is scaled from seconds to an hour: 50 games in 90 s print as 3600 * 50 / 90 = 2000
    // games/hour. A duration of 0 prints 0 instead of dividing by it.
    std::printf("selfplay: %d games (2-0: %d, 1-1: %d, 0-2: %d), %ld positions, %.1f s, %.0f games/hour\n",
                s.games, s.white_wins, s.draws, s.black_wins, s.positions, seconds,
                seconds > 0 ? 3600.0 * s.games / seconds : 0.0);
}

// This follows the same course as selfplay(), with training files as the input: check the paths,
// settle shard, CRC and network, read the records, search them, then write a training file or a
// share.
void relabel_positions(RelabelOptions o, const cli::EvalChoice &eval, const std::vector<std::string> &data,
                       const std::string &shard,
                       const std::string &out) {
    if (o.weights.empty() || data.empty()) return cli::fail_input("relabel: --weights and --data are required");
    if (!read_shard("relabel", shard, o.shard, o.shards)) return;
    for (const std::string &path : data)
        if (!cli::readable_file("relabel", path)) return;
    if (!cli::readable_file("relabel", o.weights) || !cli::writable_file("relabel", out)) return;
    std::uint32_t crc = 0;
    if (!shard.empty() && !weights_crc("relabel", o.weights, crc)) return;
    if (!choose_network("relabel", eval, o.network, o.network_crc)) return;
    const auto start = std::chrono::steady_clock::now();
    cli::init_data();
    std::vector<TrainingRecord> records, relabelled;
    // The records are read after the cheap checks, so a wrong weights path or shard is reported
    // without loading the data first.
    if (!cli::read_training_files("relabel", data, records)) return;
    RelabelSummary s;
    std::string error;
    if (!relabel(o, records, relabelled, s, error)) return fail_run("relabel", error);
    if (shard.empty() && !write_records("relabel", out, relabelled)) return;
    // The series text is made from all the records read as well as from the options and the CRC,
    // so it depends on the input data. Each share must therefore be run with the same data. The
    // item count comes from the summary, as it is only known once the positions have been gone
    // through.
    const ShareHeader header{"relabel", relabel_series(o, crc, records), s.series, o.shard, o.shards};
    // An item is one position here and gives exactly one record, so the list of record counts is a
    // 1 for each relabelled record.
    if (!shard.empty() &&
        !write_share("relabel", out, header, std::vector<std::uint32_t>(relabelled.size(), 1), relabelled))
        return;
    const double seconds = seconds_since(start);
    // The rate counts the positions searched, not those read: 12000 searched in 60 s print as 200
    // positions/s, however many were passed over.
    std::printf("relabel: %ld positions read, %ld quiet, %ld searched, %.1f s, %.0f positions/s\n", s.read, s.quiet,
                s.searched, seconds, seconds > 0 ? s.searched / seconds : 0.0);
}

void train(const TrainOptions &o, const std::vector<std::string> &data, const std::string &out) {
    for (const std::string &path : data)
        if (!cli::readable_file("train", path)) return;
    // An empty init means that no starting weights were named, so there is no file to check.
    if (!o.init.empty() && !cli::readable_file("train", o.init)) return;
    if (!cli::writable_file("train", out)) return;
    const auto start = std::chrono::steady_clock::now();
    std::vector<TrainingRecord> records;
    if (!cli::read_training_files("train", data, records)) return;
    TrainReport report;
    std::vector<WeightPair> weights;
    std::string error;
    // A refusal here is reported as bad input, unlike a failed run_selfplay or relabel, which
    // counts as a failed run.
    if (!train_weights(o, records, weights, report, error)) {
        cli::fail_input("train: " + error);
        return;
    }
    // The weights are saved before any figure is printed, so a run that cannot write its result
    // prints no report on stdout.
    if (save_weights(out, weights) != 0) return fail_run("train", "cannot write " + out);
    std::printf("train: %ld positions (%ld quiet: %ld fitted, %ld held out), K %.5f\n", report.positions,
                report.quiet, report.fitted, report.held_out, report.scale);
    std::printf("train: held-out loss %.6f before, %.6f after; fitted loss %.6f before, %.6f after\n",
                report.held_out_loss_before, report.held_out_loss_after, report.fitted_loss_before,
                report.fitted_loss_after);
    std::printf("train: held-out loss against game results %.6f before, %.6f after\n",
                report.held_out_result_loss_before, report.held_out_result_loss_after);
    std::printf("train: wrote %s in %.1f s\n", out.c_str(), seconds_since(start));
}

// One side of a match: weights for the built-in engine or a Hub engine's
// command, not both.
bool match_side(const char *side, const std::string &weights, const HubPlayerSetup &hub, const std::string &book,
                const std::string &egdb) {
    // The two tests are equal when both are empty or both are given, so this one comparison
    // refuses a side with no player and a side with two.
    if (weights.empty() == hub.command.empty()) {
        cli::fail_input(std::string("match: give --") + side + " or --hub-" + side + " (one of them)");
        return false;
    }
    if (!hub.command.empty() && (!book.empty() || !egdb.empty())) {
        // A Hub engine opens its own book and databases: its parameters say which.
        cli::fail_input(std::string("match: --book-") + side + " and --egdb-" + side + " are for the built-in engine; give --hub-param-" + side + " instead");
        return false;
    }
    // Only a weights file can be checked here; a Hub side has none, so its command is accepted as
    // it is.
    return !weights.empty() ? cli::readable_file("match", weights) : true;
}

// "name=value" parameters of a Hub engine.
bool read_hub_params(const std::vector<std::string> &texts, HubPlayerSetup &hub) {
    for (const std::string &t : texts) {
        // The first equals sign splits the text, so "a=b=c" gives the name "a" and the value
        // "b=c". An empty value as in "a=" is accepted, but an empty name as in "=b" is not.
        const std::size_t eq = t.find('=');
        if (eq == std::string::npos || eq == 0) {
            cli::fail_input("match: a Hub parameter is name=value, not \"" + t + "\"");
            return false;
        }
        // Parameters are appended as they are read, so after a failure the ones before the bad
        // text remain in hub. The caller gives up the match in that case.
        hub.params.emplace_back(t.substr(0, eq), t.substr(eq + 1));
    }
    return true;
}

// The evaluations of the two players: a network file that cannot be used
// is refused with one line naming it; a Hub engine evaluates as it does.
bool match_networks(MatchOptions &o, const cli::PlayerEval &eval_a, const cli::PlayerEval &eval_b) {
    bool ok = true;
    // This needs the Hub commands already split into the options, because an empty command is what
    // marks a side as the built-in engine.
    if ((!o.hub_a.command.empty() && eval_a.eval == "network") || (!o.hub_b.command.empty() && eval_b.eval == "network")) {
        cli::fail_input("match: --eval-a and --eval-b are for the built-in engine, not a Hub engine");
        return false;
    }
    o.network_a = cli::player_network(eval_a, ok);
    // Player B's network is not tried once A's has failed, so one mistake does not give two
    // messages.
    if (ok) o.network_b = cli::player_network(eval_b, ok);
    return ok;
}

// Reads the match record (a new one gets the settings line): its games are
// not played again. A record of other settings, or damaged before its last
// line, is refused with one line naming it and exit status 2.
bool open_record(MatchOptions &o) {
    if (o.record.empty()) return true;
    if (!cli::writable_file("match", o.record)) return false;
    std::string error;
    // The settings line is built from the options as they are now, so everything it may draw on,
    // such as networks and starting positions, has to be in place before this call. The games
    // already played come back in o.recorded for run_match.
    if (open_match_record(o.record, match_settings_line(o), o.recorded, error)) return true;
    cli::fail_input("match: " + error);
    return false;
}

// The options must arrive complete, with commands split and networks and starting positions
// loaded. The checks run from the players to the files to the opening index, and the record comes
// last, so a match refused by an earlier check does not start a new record.
void match(MatchOptions o) {
    if (!match_side("a", o.a, o.hub_a, o.book_a, o.egdb_a) || !match_side("b", o.b, o.hub_b, o.book_b, o.egdb_b))
        return;
    if (!o.moves_out.empty() && !cli::writable_file("match", o.moves_out)) return;
    // Both books are optional, and the initializer list holds copies of the two paths for the
    // length of the loop.
    for (const std::string &book : {o.book_a, o.book_b})
        if (!book.empty() && !cli::readable_file("match", book)) return;
    // The range on the option is fixed, while the number of openings depends on the ballots or the
    // positions file, so the index is tested again here. With 10 starting positions the last valid
    // index is 9.
    if (o.first_opening >= static_cast<int>(match_openings(o).size()))
        return cli::fail_input("match: --first-opening beyond the starting positions");
    if (!open_record(o)) return;
    cli::init_data();  // the main log, where weights that cannot be read are reported
    MatchScore score;
    PairCounts pairs;
    std::string error;
    if (!run_match(o, score, pairs, error)) return fail_run("match", error);
    std::printf("%s\n", match_line(score).c_str());
    // The test's line is added only when --sprt was given; otherwise o.sprt is empty and must not
    // be dereferenced.
    if (o.sprt) std::printf("%s\n", sprt_line(pairs, *o.sprt, score.games()).c_str());
}

// "--sprt <elo0>,<elo1>" with elo0 below elo1; false (with its line given) otherwise.
bool read_sprt(const std::string &text, SprtTest &test) {
    // strtod leaves end at the first character it did not use. For "0,5" it stops at the comma,
    // the second number starts just after it, and end then reaches the terminating zero.
    char *end = nullptr;
    const double elo0 = std::strtod(text.c_str(), &end);
    const bool comma = end != text.c_str() && *end == ',';
    const char *second = comma ? end + 1 : end;
    const double elo1 = comma ? std::strtod(second, &end) : 0;
    // An end equal to second means that nothing followed the comma, as in "0,", and a character
    // left over means trailing text, as in "0,5x". strtod also accepts "inf" and "nan", and a nan
    // would pass the comparisons, hence the finite tests.
    if (!comma || end == second || *end != '\0' || !std::isfinite(elo0) || !std::isfinite(elo1) || elo0 >= elo1 ||
        std::fabs(elo0) > 1000 || std::fabs(elo1) > 1000) {
        cli::fail_input("match: --sprt " + text + " is not <elo0>,<elo1> with elo0 below elo1 (Elo within +/-1000)");
        return false;
    }
    // The bounds are stored only after every check has passed. alpha and beta are left alone,
    // since the parser may already have set them in the same object.
    test.elo0 = elo0;
    test.elo1 = elo1;
    return true;
}

// With with_time false only --depth is offered, as for selfplay and relabel. The match command
// passes true and gets all three budgets, of which at most one can be given.
void add_search_options(CLI::App *cmd, SearchBudget &budget, bool with_time) {
    auto *depth = cmd->add_option("--depth", budget.depth, "Fixed search depth per move")->check(CLI::Range(1, 30));
    if (!with_time) return;
    auto *time = cmd->add_option("--time", budget.seconds, "Seconds per move instead of a fixed depth")
                     ->check(cli::number_in(0.001, 3600))
                     ->excludes(depth);
    // Time already excludes depth, and nodes excludes both, so any two of the three together are
    // refused. The braces give both bounds a 64-bit type, which the upper one needs because it
    // does not fit in 32 bits.
    cmd->add_option("--nodes", budget.nodes, "Nodes per move (counted from depth 5 on) instead of a depth or a time")
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1000000000000}))
        ->excludes(depth)
        ->excludes(time);
}

// --alpha and --beta: an error probability above 0 and below 1/2.
CLI::Validator error_probability() {
    return CLI::Validator(
        [](std::string &text) -> std::string {
            // A CLI11 validator returns an empty string to accept and a message to refuse. The
            // whole text must be used up, so "0.05x" fails. The empty text needs its own test,
            // because there strtod converts nothing and still ends on the terminating zero. A nan
            // fails both comparisons.
            char *end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (!text.empty() && *end == '\0' && v > 0 && v < 0.5) return "";
            return "a probability above 0 and below 0.5";
        },
        "(0, 0.5)");
}

// --sprt, --alpha and --beta of the match command.
void add_sprt_options(CLI::App *cmd, std::string &sprt, SprtTest &test) {
    // The --sprt text is only stored during parsing and is taken apart later by read_sprt(). The
    // two probabilities go straight into test, and needs(s) refuses them when there is no test to
    // apply them to.
    auto *s = cmd->add_option("--sprt", sprt,
                              "Stop once a sequential test decides between A stronger by elo0 (H0) and by elo1 (H1): "
                              "<elo0>,<elo1>");
    cmd->add_option("--alpha", test.alpha, "The test's chance of accepting H1 when H0 holds (default 0.05)")
        ->check(error_probability())
        ->needs(s);
    cmd->add_option("--beta", test.beta, "The test's chance of accepting H0 when H1 holds (default 0.05)")
        ->check(error_probability())
        ->needs(s);
}

cli::RegisterCommand reg([](CLI::App &app) {
    // CLI11 writes the parsed values through references after this lambda has returned, so each
    // options object is held by a shared pointer. The callbacks capture these pointers, and one
    // left out of the capture would leave an option bound to freed memory.
    auto sp = std::make_shared<SelfplayOptions>();
    sp->log = cli::main_log();
    auto sp_out = std::make_shared<std::string>();
    auto *sp_cmd = app.add_subcommand("selfplay", "Play engine-against-engine games and write a training file");
    // This 0 stands for "not given". The range check applies only to a value on the command line,
    // so it does not reject it, and selfplay() tests for it.
    sp->games = 0;
    auto sp_shard = std::make_shared<std::string>();
    auto sp_join = std::make_shared<std::vector<std::string>>();
    auto *sp_weights = sp_cmd->add_option("--weights", sp->weights, "Weights of both players (required unless --join)");
    auto *sp_games = sp_cmd->add_option("--games", sp->games, "Number of games (required unless --join)")
                         ->check(CLI::Range(1, 1000000));
    sp_cmd->add_option("--out", *sp_out, "Training file (or with --shard, share file) to write")->required();
    auto *sp_share = sp_cmd->add_option("--shard", *sp_shard,
                                        "Play games i, i+n, ... of the series alone (i/n, i from 0) into a share file");
    // The limits 1 and -1 mean one or more files. The three exclusions keep a join apart from a
    // run, as a join takes everything from the shares and needs neither weights nor a game count.
    sp_cmd->add_option("--join", *sp_join, "Join the share files of one series into the training file --out")
        ->expected(1, -1)
        ->excludes(sp_weights)
        ->excludes(sp_games)
        ->excludes(sp_share);
    add_search_options(sp_cmd, sp->budget, false);
    sp_cmd->add_option("--seed", sp->seed, "Seed of the openings and random plies");
    sp_cmd->add_option("--jobs", sp->jobs, "Games in parallel, one thread each")->check(CLI::Range(1, 64));
    sp_cmd->add_option("--random-plies", sp->max_random_plies, "Random plies after the ballot: 1 to this")
        ->check(CLI::Range(0, 10));
    sp_cmd->add_option("--max-plies", sp->rules.max_plies, "Draw after this many plies")->check(CLI::Range(10, 2000));
    sp_cmd->add_flag("--progress", sp->progress, "One line per finished game on stderr");
    auto sp_eval = std::make_shared<cli::EvalChoice>();
    cli::add_eval_options(sp_cmd, *sp_eval);
    sp_cmd->callback([sp, sp_eval, sp_out, sp_shard, sp_join] {
        // A join is chosen by its file list alone and takes only that list and the output path, so
        // it has to be tested before selfplay(), which would ask for the weights.
        if (!sp_join->empty()) return join("selfplay", *sp_join, *sp_out);
        selfplay(*sp, *sp_eval, *sp_shard, *sp_out);
    });

    auto rl = std::make_shared<RelabelOptions>();
    rl->log = cli::main_log();
    auto rl_data = std::make_shared<std::vector<std::string>>();
    auto rl_out = std::make_shared<std::string>();
    auto *rl_cmd = app.add_subcommand("relabel", "Search the quiet positions of training files again, deeper");
    auto rl_shard = std::make_shared<std::string>();
    auto rl_join = std::make_shared<std::vector<std::string>>();
    auto *rl_weights = rl_cmd->add_option("--weights", rl->weights, "Weights of the search (required unless --join)");
    // Like --weights, this is left optional for the parser, so that --join can stand alone;
    // relabel_positions() refuses an ordinary run that lacks either.
    auto *rl_files = rl_cmd->add_option("--data", *rl_data, "Training files (required unless --join)")->expected(1, -1);
    rl_cmd->add_option("--out", *rl_out, "Training file (or with --shard, share file) to write")->required();
    auto *rl_share = rl_cmd->add_option("--shard", *rl_shard,
                                        "Search positions i, i+n, ... of the series alone (i/n, i from 0) into a share file");
    rl_cmd->add_option("--join", *rl_join, "Join the share files of one series into the training file --out")
        ->expected(1, -1)
        ->excludes(rl_weights)
        ->excludes(rl_files)
        ->excludes(rl_share);
    add_search_options(rl_cmd, rl->budget, false);
    rl_cmd->add_option("--every", rl->every, "Keep every n-th quiet position of a game")->check(CLI::Range(1, 1000));
    rl_cmd->add_option("--jobs", rl->jobs, "Searches in parallel, one thread each")->check(CLI::Range(1, 64));
    rl_cmd->add_flag("--progress", rl->progress, "A line every 10000 positions on stderr");
    auto rl_eval = std::make_shared<cli::EvalChoice>();
    cli::add_eval_options(rl_cmd, *rl_eval);
    rl_cmd->callback([rl, rl_eval, rl_data, rl_out, rl_shard, rl_join] {
        if (!rl_join->empty()) return join("relabel", *rl_join, *rl_out);
        relabel_positions(*rl, *rl_eval, *rl_data, *rl_shard, *rl_out);
    });

    auto tr = std::make_shared<TrainOptions>();
    tr->log = cli::main_log();
    auto tr_data = std::make_shared<std::vector<std::string>>();
    auto tr_out = std::make_shared<std::string>();
    auto *tr_cmd = app.add_subcommand("train", "Fit the evaluation weights to self-play games");
    // train has no join mode, so the parser itself can insist on the data and the output, and
    // train() need not test for them.
    tr_cmd->add_option("--data", *tr_data, "Training files")->required()->expected(1, -1);
    tr_cmd->add_option("--out", *tr_out, "Weights file to write")->required();
    tr_cmd->add_option("--init", tr->init, "Weights to start from (default: the baseline weights)");
    tr_cmd->add_option("--epochs", tr->epochs, "Passes over the data")->check(CLI::Range(1, 10000));
    tr_cmd->add_option("--rate", tr->rate, "Learning rate")->check(cli::number_in(1e-6, 100));
    tr_cmd->add_option("--l2", tr->l2, "Regularisation of the pattern weights")->check(cli::number_in(0, 1e12));
    tr_cmd->add_option("--score-share", tr->score_share, "Share of the search score in the target (0..1)")
        ->check(cli::number_in(0, 1));
    // Both ends are allowed, so 0 holds nothing out and at most half of the games can be kept from
    // the fit.
    tr_cmd->add_option("--holdout", tr->holdout, "Share of the games held out (0..0.5)")->check(cli::number_in(0, 0.5));
    tr_cmd->add_option("--decisive-weight", tr->decisive_weight,
                       "How many times a position of a won or lost game counts (default 1)")
        ->check(cli::number_in(0.01, 1000));
    tr_cmd->add_option("--seed", tr->seed, "Seed of the hold-out choice and the order");
    tr_cmd->callback([tr, tr_data, tr_out] { train(*tr, *tr_data, *tr_out); });

    auto m = std::make_shared<MatchOptions>();
    m->log = cli::main_log();
    auto *m_cmd = app.add_subcommand("match", "Play two weight files (or networks) against each other");
    m_cmd->add_option("--a", m->a, "Weights of player A");
    m_cmd->add_option("--b", m->b, "Weights of player B");
    // The Hub options are kept as plain text during parsing. The callback below splits the
    // commands and the name=value pairs and puts them into the match options.
    auto hub_a = std::make_shared<std::string>(), hub_b = std::make_shared<std::string>();
    auto params_a = std::make_shared<std::vector<std::string>>(), params_b = std::make_shared<std::vector<std::string>>();
    m_cmd->add_option("--moves-out", m->moves_out, "Write the moves of each game played to this file, a line a game");
    m_cmd->add_option("--record", m->record,
                      "Append each finished game to this file; a match started again with it plays only the games missing");
    auto sprt_text = std::make_shared<std::string>();
    // This object is kept apart from the match options, whose own sprt is set only if --sprt is
    // given. That way --alpha and --beta have a place to go before it is known whether the test is
    // valid.
    auto sprt = std::make_shared<SprtTest>();
    add_sprt_options(m_cmd, *sprt_text, *sprt);
    m_cmd->add_option("--hub-a", *hub_a, "Player A is this Hub engine: program and arguments (no shell)");
    m_cmd->add_option("--hub-b", *hub_b, "Player B is this Hub engine: program and arguments (no shell)");
    m_cmd->add_option("--hub-param-a", *params_a, "A parameter name=value of Hub engine A (repeatable)");
    m_cmd->add_option("--hub-param-b", *params_b, "A parameter name=value of Hub engine B (repeatable)");
    m_cmd->add_option("--games", m->games, "Number of games (whole pairs); with --sprt the most played")->required()->check(CLI::Range(2, 100000));
    add_search_options(m_cmd, m->budget, true);
    m_cmd->add_option("--jobs", m->jobs, "Games in parallel, one thread each")->check(CLI::Range(1, 64));
    // This range is only the outer limit; match() compares the index with the number of openings
    // actually in use.
    m_cmd->add_option("--first-opening", m->first_opening, "Index of the first opening")->check(CLI::Range(0, 492));
    m_cmd->add_option("--ballots", m->ballots, "Openings: 2- or 3-move ballots (default 3)")->check(CLI::IsMember({2, 3}));
    m_cmd->add_flag("--progress", m->progress, "One line per finished game on stderr");
    auto m_starts = std::make_shared<std::string>();
    m_cmd->add_option("--positions", *m_starts, "Starting positions, one FEN a line, instead of the ballots");
    m_cmd->add_option("--egdb-a", m->egdb_a, "Win/loss/draw database folder of player A");
    m_cmd->add_option("--egdb-b", m->egdb_b, "Win/loss/draw database folder of player B");
    m_cmd->add_option("--book-a", m->book_a, "Opening book of player A");
    m_cmd->add_option("--book-b", m->book_b, "Opening book of player B");
    m_cmd->add_option("--book-mode", m->book_mode, "How the books choose: 3 best, 2 good, 1 all kinds of moves")
        ->check(CLI::Range(1, 3));
    auto eval_a = std::make_shared<cli::PlayerEval>(), eval_b = std::make_shared<cli::PlayerEval>();
    // The letter is set before the options are added, because add_player_eval_options() is given
    // only the command and this object and has nothing else to tell the two players apart.
    eval_a->player = "a";
    eval_b->player = "b";
    cli::add_player_eval_options(m_cmd, *eval_a);
    cli::add_player_eval_options(m_cmd, *eval_b);
    m_cmd->add_option("--win-score", m->rules.win_score,
                      "Score both players must see for 4 plies to end a game (0: play games out)")
        ->check(CLI::Range(0, 100000));
    auto es = std::make_shared<EndgameStartOptions>();
    auto *es_cmd = app.add_subcommand("endgame-starts", "Print random quiet endgame positions to start match games from");
    es_cmd->add_option("--count", es->count, "Number of positions")->check(CLI::Range(1, 100000));
    es_cmd->add_option("--min-pieces", es->min_pieces, "Fewest pieces")->check(CLI::Range(2, 20));
    es_cmd->add_option("--max-pieces", es->max_pieces, "Most pieces")->check(CLI::Range(2, 20));
    es_cmd->add_option("--seed", es->seed, "Seed of the positions");
    es_cmd->callback([es] {
        // This compares two options, which a check on a single one cannot do. Equal values are
        // allowed and ask for exactly that number of pieces.
        if (es->max_pieces < es->min_pieces) return cli::fail_input("endgame-starts: --max-pieces below --min-pieces");
        for (const std::string &fen : endgame_starts(*es)) std::printf("%s\n", fen.c_str());
    });

    m_cmd->callback([m, m_starts, hub_a, hub_b, params_a, params_b, eval_a, eval_b, sprt_text, sprt] {
        if (!sprt_text->empty()) {
            if (!read_sprt(*sprt_text, *sprt)) return;
            // The copy comes after read_sprt(), so it holds the two bounds together with any alpha
            // and beta from the command line. Without --sprt the optional stays empty and no test
            // is applied.
            m->sprt = *sprt;
        }
        m->network_file_a = eval_a->network_file;
        m->network_file_b = eval_b->network_file;
        // The commands must be split before match_networks() and match_side(), since both decide
        // by an empty command whether a side is the built-in engine.
        m->hub_a.command = split_command(*hub_a);
        m->hub_b.command = split_command(*hub_b);
        if (!read_hub_params(*params_a, m->hub_a) || !read_hub_params(*params_b, m->hub_b)) return;
        if (!match_networks(*m, *eval_a, *eval_b)) return;
        if (!m_starts->empty()) {
            std::string error;
            // The starting positions are loaded before match() is called, because its check of
            // --first-opening counts the openings these options give.
            if (!read_start_positions(*m_starts, m->starts, error)) return cli::fail_input("match: " + error);
        }
        match(*m);
    });
});

}  // namespace
