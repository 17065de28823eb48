/*
 * Brings the program up, runs it on a timer and takes it down again. start() makes the folders,
 * languages and settings ready, then the engine, then the window, and last the connection and the
 * playing engines; the order matters, since later stages use earlier ones. From then on tick()
 * drives the controller every 50 ms, while the listener's hooks reach the window through work
 * posted to c_.events. close() puts placements and the evaluation choice into the settings, and
 * the destructor undoes the start-up.
 */
#include "gui/desktop.h"

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>

#include "app/builtin_texts.h"
#include "app/engines_file.h"
#include "app/folders.h"
#include "app/interface_font.h"
#include "app/languages.h"
#include "app/log.h"
#include "app/settings_store.h"
#include "game/commands.h"
#include "game/database_startup.h"
#include "game/dxp_menu.h"
#include "game/match_files.h"
#include "game/engine_answer.h"
#include "game/system_report.h"
#include "game/text_format.h"
#include "gui/analysis_progress_label.h"
#include "gui/language_view.h"
#include "gui/menu_table.h"

namespace {

constexpr int TICK_MS = 50;
const char *const OPTION_FILE = "tarnwick.ini";

// The message goes to stderr in either case; quiet only leaves out the box, which would wait for
// the user.
void error_box(bool quiet, const char *text, const char *caption) {
    std::fprintf(stderr, "tarnwick: %s\n", text);
    if (!quiet) QMessageBox::warning(nullptr, caption, text);
}

}  // namespace

std::unique_ptr<Desktop> Desktop::start(const DesktopOptions &options) {
    std::unique_ptr<Desktop> d(new Desktop);
    d->options_ = options;
    init_program_folder();
    load_languages(app_folders().program_folder);
    init_data_folder();  // first: the defaults look for databases in the data folder too
    load_settings();
    // Remembered for after_window_shown(), which removes the autoconnect item and the match
    // increment when the file is absent.
    d->option_file_ = std::filesystem::exists(app_folders().data_folder + OPTION_FILE);
    // On failure the half-built Desktop is destroyed with no window or listener, which is why the
    // destructor tests for them.
    if (!d->start_engine()) return nullptr;
    d->build_window();
    d->after_window_shown();
    return d;
}

bool Desktop::start_engine() {
    EngineConfig config;
    config.hash_mb = app_settings().hash_mb;
    config.threads = app_settings().search_threads;
    config.book_mode = app_settings().book_mode;
    // Kept as loaded, before the evaluation for this run replaces the stored choice; close() can
    // then put it back.
    stored_settings4_ = app_settings4();
    app_settings4().evaluation = starting_evaluation(app_settings4());
    if (engine_init(engine_, config, app_settings4().evaluation) != 0) {
        error_box(options_.quiet, "Engine init failed! See log file.", "Error!");
        return false;
    }
    // A network file that cannot be used left the pattern evaluation on.
    if (!engine_->has_network()) app_settings4().evaluation = EvaluationKind::pattern;
    // Taken after the fallback above, so close() compares with the evaluation really in use.
    started_evaluation_ = app_settings4().evaluation;
    c_.databases = &databases_;
    databases_.start(*engine_, app_settings());
    c_.engine_database_settings = app_settings();
    return true;
}

void Desktop::build_window() {
    window_ = std::make_unique<MainWindow>(c_, [this](int command) { this->command(command); });
    window_->on_close = [this] { close(); };
    const FrameRecord &frame = app_settings().frame_window;
    window_->resize(frame.width, frame.height);
    // One default coordinate is enough to leave the placement to the window system.
    if (frame.x != DEFAULT_WINDOW_POSITION && frame.y != DEFAULT_WINDOW_POSITION) window_->move(frame.x, frame.y);
    view_ = std::make_unique<QtView>(*window_);
    languages_ = std::make_unique<FrameLanguageView>(*window_, c_);
    apply_interface_font();
    c_.match.server_switch = options_.server_switch;
    attach_analysis_run(analysis_, c_);
    // Takes the view and the engine, so both must exist by now.
    controller_init(c_, *view_, *engine_);
    set_time_command(c_, app_settings().time_command);
    c_.view->check_menu_item(CMD_SOUND, app_settings().sound != 0);
    c_.view->check_menu_item(CMD_ANIMATE_MOVES, app_settings3().animate_moves != 0);
    window_->show();
    // Sets the size the board already has, for the sake of the fitting: fit_window() measures the
    // board's frame only once it is visible.
    window_->board().set_square_size(window_->board().square_size());
    window_->board_frame().move(0, 0);
}

void Desktop::after_window_shown() {
    if (settings_were_defaulted()) reset_windows();
    hand_settings_to_engine(c_);
    log_system_info(app_folders().program_file);
    // The engine made its search thread with it; without one it never searches.
    if (!engine_->can_search()) error_box(options_.quiet, "Cannot create search thread", "Error");
    start_connection_thread();
    languages_->refresh_menu_states();
    window_->info().apply_shown_flags();
    // Put off until the event loop runs; tying it to window_ drops the call if the window goes
    // first.
    if (current_language() != CMD_LANGUAGE_ENGLISH)
        QTimer::singleShot(0, window_.get(), [this] { command(current_language()); });
    if (!option_file_) {
        window_->menu().remove_item(CMD_START_MATCH_AUTOCONNECT);
        app_settings2().match_incremental_time = 0;
    }
    for (int command : {CMD_TEST_MOVE_GENERATOR, CMD_TEST_INDEXING, CMD_TEST_EVAL}) window_->menu().remove_item(command);
    load_engines_file(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    // Started last, so no tick comes before the engines and the connection are set up.
    timer_.start(TICK_MS);
}

// A file that cannot be read is left as it is, as the settings records
// are: the built-in engine plays, and the status bar and the log say why.
void Desktop::load_engines_file(bool at_start) {
    const EnginesLoad load = load_engines();
    if (!load.problem.empty()) {
        const std::string text = format_text(TEXT_ENGINES_FILE_UNREADABLE, load.problem.c_str());
        log_printf("%s\n", text.c_str());
        view_->status_bar(text);
    }
    start_engines(load.engines, load.choice, at_start);
}

void Desktop::use_engines(const std::vector<ExternalEngine> &entries, const EngineChoice &choice) {
    start_engines(entries, choice, false);
}

void Desktop::start_engines(const std::vector<ExternalEngine> &entries, const EngineChoice &choice, bool at_start) {
    // The engine's move in a game against the user is asked for again of
    // the engine that now plays that side.
    const bool engine_thinking =
        c_.gui_mode == NORMAL_MODE && c_.search.running() && c_.phase.phase == SearchPhase::THINKING;
    // Whether the engine was thinking is read above, before the stop changes the search state. The
    // search has to end before the engines are exchanged below.
    if (c_.search.running()) stop_search_and_wait(c_, true);
    if (c_.gui_mode == AUTOPLAY_MODE || c_.gui_mode == ANALYSIS_MODE || c_.gui_mode == ANALYSIS_ALLSCORES_MODE)
        set_gui_mode(c_, NORMAL_MODE);
    engine_entries_ = entries;
    report_engine_errors(engines_.use(c_, entries, choice), at_start);
    refresh_game_window(c_);
    if (engine_thinking) start_search(c_);
}

void Desktop::report_engine_errors(const std::vector<std::string> &errors, bool at_start) {
    if (errors.empty()) return;
    std::string lines;
    for (const std::string &e : errors) lines += (lines.empty() ? "" : "\n") + e;
    const std::string text = format_text(TEXT_ENGINES_NOT_STARTED, lines.c_str());
    // Quiet applies to the start only; engines changed later report their errors in a box even
    // then.
    if (at_start && options_.quiet) std::fprintf(stderr, "tarnwick: %s\n", text.c_str());
    else c_.view->message_box(text, "Error", MessageKind::ERROR);
}

// run_dialog, when set, takes the place of the modal loop and supplies the result.
int Desktop::exec_dialog(QDialog &dialog) { return run_dialog ? run_dialog(dialog) : dialog.exec(); }

void Desktop::set_search_threads(int threads) {
    app_settings().search_threads = threads;
    engine_->set_threads(threads);
}

void Desktop::set_hash_size(int megabytes) {
    app_settings().hash_mb = megabytes;
    engine_->set_hash_size(megabytes);
}

void Desktop::apply_interface_font() {
    const int dpi = window_->screen() ? static_cast<int>(window_->screen()->logicalDotsPerInchY()) : 96;
    const InterfaceFont f = interface_font(app_settings(), dpi);
    QFont font(QString::fromStdString(f.face));
    // Qt wants a positive pixel size: a height of -13 gives 13, 13 stays 13, and 0 falls back to
    // 12.
    font.setPixelSize(f.height < 0 ? -f.height : (f.height > 0 ? f.height : 12));
    font.setBold(f.weight >= 700);
    font.setItalic(f.italic);
    window_->statusBar()->setFont(font);
    window_->info().set_font(font);
}

void Desktop::start_connection_thread() {
    connection_.port = options_.dxp_port;
    connection_.events = dxp_event_sink(c_);
    listener_ = std::make_unique<DxpListener>(connection_);
    listener_->server_switch.store(options_.server_switch);
    // The hooks may run on the listener's thread, so they only post; the posted work keeps its own
    // copy of the text, as the caller's may be gone when it runs.
    auto line = [this](const std::string &text) {
        c_.events.post([this, text] { view_->dxp_append(!text.empty() && text.back() == '\n' ? text : text + "\n"); });
    };
    listener_->hooks.window_line = line;
    listener_->hooks.status_text = [this, line](const std::string &text) {
        line(text);
        c_.events.post([this, text] { view_->status_bar(text); });
    };
    listener_->hooks.connected = [this] {
        c_.events.post([this] {
            MatchStats stats;
            // Games already counted stay only if their statistics can still be read; with none
            // played there is nothing to reset.
            if (match_.counters.games_played > 0 && !read_match_stats(match_stats_path(), stats))
                reset_match_counters(match_.counters);
        });
    };
    match_.connection = &connection_;
    match_.listener = listener_.get();
    attach_match_manager(match_, c_);
    c_.match.commands.update_menu_items = [this] { refresh_dxp_items(*view_, connection_.state.load(), c_.gui_mode == DXP_MODE); };
    // Started once the hooks and the match manager are in place. A failure is reported and the
    // start-up goes on.
    if (!dxp_listener_start(*listener_)) error_box(options_.quiet, "Cannot create connection thread", "Error");
}

// The 50 ms timer; the connection state also changes on the listener's
// thread, so its menu items follow it here.
void Desktop::tick() {
    controller_tick(c_);
    show_analysis_progress(*window_, c_, analysis_);
    // Read once, so the value compared is also the one remembered, even if the listener's thread
    // changes it meanwhile.
    const int state = connection_.state.load();
    if (state != shown_connection_state_) {
        shown_connection_state_ = state;
        c_.match.commands.update_menu_items();
    }
    if (on_tick) on_tick();
}

Desktop::~Desktop() {
    // The timer goes first, so that no tick meets half-removed parts.
    timer_.stop();
    if (window_) controller_shutdown(c_);
    engines_.release(c_);
    // The listener works on the connection, so it is stopped before the connection is closed.
    if (listener_) dxp_listener_stop(*listener_);
    dxp_close(connection_);
    window_.reset();
    if (engine_) {
        // The search has to be over before the databases close, since it may still read them.
        engine_->stop();
        engine_->wait();
        databases_.close(*engine_);
    }
    engine_.reset();
}

void Desktop::record_placements() {
    Settings &s = app_settings();
    const QRect frame = window_->geometry();
    s.frame_window.x = frame.x();
    s.frame_window.y = frame.y();
    s.frame_window.width = frame.width();
    s.frame_window.height = frame.height();
    window_->info().record_placements();
}

void Desktop::close() {
    // Comes before saving, so that the placements are in the settings when save_settings() runs.
    record_placements();
    // The stored choice stays unless the user changed the evaluation: not
    // for TARNWICK_EVAL, nor for a network file missing at this start.
    if (app_settings4().evaluation == started_evaluation_) app_settings4() = stored_settings4_;
    if (app_settings().save_on_exit) save_settings();
}
