// tarnwick-cli hub: the engine as a Hub engine for other programs'
// interfaces, speaking the protocol on standard input and output.

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "app/settings_store.h"
#include "app/version.h"
#include "commands.h"
#include "engine_setup.h"
#include "eval/network_file.h"
#include "eval/program_network.h"
#include "eval/program_weights.h"
#include "game/database_startup.h"
#include "hub/hub_session.h"
#include "platform/line_reader.h"
#include "search/engine.h"

namespace {

HubParam int_param(const char *name, int value, int min, int max) {
    return HubParam{name, HubParamType::INT, std::to_string(value), static_cast<double>(min), static_cast<double>(max), {}};
}

HubParam text_param(const char *name, std::string value) {
    return HubParam{name, HubParamType::STRING, std::move(value), 0, 0, {}};
}

const char *const BOOK_MODES[] = {"best", "good", "all"};  // book modes 3, 2 and 1

// The parameters, their defaults taken from the desktop program's settings
// and the command's --eval and --network.
std::vector<HubParam> engine_params(const cli::EvalChoice &eval) {
    const Settings &s = app_settings();
    const int mode = s.book_mode >= 1 && s.book_mode <= 3 ? s.book_mode : 3;
    return {
        int_param("threads", 1, 1, MAX_THREADS),
        int_param("hash", s.hash_mb, 1, 65536),
        HubParam{"book", HubParamType::BOOL, s.book_mode > 0 ? "true" : "false", 0, 0, {}},
        HubParam{"book-mode", HubParamType::ENUM, BOOK_MODES[3 - mode], 0, 0, {"best", "good", "all"}},
        text_param("egdb", s.wld_enable ? s.wld_directory : ""),
        int_param("egdb-cache", s.wld_cache_mb, 1, 1 << 20),
        int_param("egdb-pieces", s.wld_max_pieces > 0 ? s.wld_max_pieces : 10, 2, 10),
        text_param("aux", s.aux_enable ? s.aux_directory : ""),
        text_param("weights", ""),
        HubParam{"eval", HubParamType::ENUM,
                 cli::chosen_evaluation(eval) == EvaluationKind::network ? "network" : "pattern", 0, 0,
                 {"pattern", "network"}},
        text_param("network", eval.network_file),
        // Says that the engine takes `go ponder`; its value changes nothing.
        HubParam{"ponder", HubParamType::BOOL, "true", 0, 0, {}},
    };
}

int book_mode_of(const std::string &name) {
    for (int i = 0; i < 3; ++i)
        if (name == BOOK_MODES[i]) return 3 - i;
    return 3;
}

bool copy_path(char (&to)[TEXT_PATH_SIZE], const std::string &from, std::string &error) {
    if (from.size() >= TEXT_PATH_SIZE) return error = "path too long: " + from, false;
    std::snprintf(to, TEXT_PATH_SIZE, "%s", from.c_str());
    return true;
}

// The engine of the session and the databases it reads, made anew at
// every init that follows a change of the parameters.
struct HubHost {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DatabaseStartup> databases;

    void close() {
        if (engine && databases) databases->close(*engine);
        databases.reset();
        engine.reset();
    }
    ~HubHost() { close(); }

    bool open_databases(const std::vector<HubParam> &params, std::string &error) {
        Settings s = app_settings();
        const std::string egdb = param_text(params, "egdb"), aux = param_text(params, "aux");
        s.wld_enable = !egdb.empty();
        s.wld_parallel_init = 0;  // ready means ready
        s.wld_cache_mb = param_int(params, "egdb-cache");
        s.wld_max_pieces = param_int(params, "egdb-pieces");
        s.aux_enable = !aux.empty();
        if (!copy_path(s.wld_directory, egdb, error) || !copy_path(s.aux_directory, aux, error)) return false;
        databases = std::make_unique<DatabaseStartup>();
        databases->start(*engine, s);
        if (s.wld_enable && engine->database_status() == DB_STATUS_FAILED)
            return error = "cannot open an endgame database in " + egdb, false;
        return true;
    }

    // A network file named by the parameters that cannot be used fails the
    // init; the program's own falls back to the pattern evaluation with a log line.
    static bool choose_network(const std::vector<HubParam> &params, EngineConfig &config, std::string &error) {
        if (param_text(params, "eval") != "network") return true;
        const std::string path = param_text(params, "network");
        if (path.empty()) {
            config.network = load_program_network(config.log);
            return true;
        }
        auto net = std::make_shared<Network>();
        std::string reason;
        if (!read_network(path, *net, reason)) return error = "cannot use network " + path + ": " + reason, false;
        config.network = std::move(net);
        return true;
    }

    bool prepare(const std::vector<HubParam> &params, HubEngine &out, std::string &error) {
        close();
        auto weights = std::make_shared<EvalWeights>();
        const std::string path = param_text(params, "weights");
        const int rc = path.empty() ? load_program_weights(*weights, cli::main_log())
                                    : load_weights(path, *weights, cli::main_log());
        if (rc != 0) return error = "cannot load the weights " + (path.empty() ? program_weights_path() : path), false;
        EngineConfig config;
        config.hash_mb = param_int(params, "hash");
        config.threads = config.created_threads = param_int(params, "threads");
        const bool book = param_bool(params, "book");
        config.book_mode = book ? book_mode_of(param_text(params, "book-mode")) : 0;
        config.weights = std::move(weights);
        config.log = cli::main_log();
        if (!choose_network(params, config, error)) return false;
        engine = std::make_unique<Engine>(std::move(config));
        if (book) engine->load_book(program_book_path());
        if (!open_databases(params, error)) return false;
        out.engine = engine.get();
        out.on_start = [this] { databases->on_request(*engine); };
        return true;
    }
};

void write_line(const std::string &line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void run_hub(const cli::EvalChoice &eval) {
    cli::init_data();  // the defaults look for databases in the data folder too
    load_settings();   // the parameters' defaults are the desktop program's settings
    HubHost host;
    const HubIdentity identity{SHORT_PROGRAM_NAME, VERSION_TEXT, MAKER_NAME, "Netherlands"};
    HubPrepare prepare = [&host](const std::vector<HubParam> &p, HubEngine &e, std::string &error) {
        return host.prepare(p, e, error);
    };
    HubSession session(identity, engine_params(eval), prepare, write_line);
    LineReader input(STDIN_FILENO, HUB_MAX_LINE);
    for (;;) {
        std::string line;
        const LineRead r = input.read(line, -1);
        if (r == LineRead::TOO_LONG) {
            write_line(hub_error_line("line too long"));
            continue;
        }
        if (r != LineRead::LINE || !session.handle(line)) break;
    }
    // Standard input closed or quit: end at once.
    session.end();
}

cli::RegisterCommand reg([](CLI::App &app) {
    auto *cmd = app.add_subcommand("hub", "Speak the Hub protocol on standard input and output (for other interfaces)");
    auto eval = std::make_shared<cli::EvalChoice>();
    cli::add_eval_options(cmd, *eval);
    cmd->callback([eval] {
        bool ok = true;
        cli::named_network("hub", *eval, ok);  // a named file that cannot be used is refused at once
        if (ok) run_hub(*eval);
    });
});

}  // namespace
