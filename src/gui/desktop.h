#pragma once
// The desktop program put together: start-up in its fixed order, the engine
// and its search thread, the controller with its Qt view, the frame window
// and the 50 ms timer; shut-down saves the settings when asked to.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "app/settings4.h"
#include "dxp/dxp_listener.h"
#include "game/analysis_run.h"
#include "game/controller.h"
#include "game/database_startup.h"
#include "game/engine_set.h"
#include "game/game_selection.h"
#include "game/match_manager.h"
#include "gui/main_window.h"
#include "gui/qt_view.h"

class Engine;
class FrameLanguageView;
class QDialog;

struct DesktopOptions {
    bool server_switch = false;  // "-s"
    bool quiet = false;          // start-up errors go to stderr, not into message boxes
    int dxp_port = DXP_DEFAULT_PORT;  // 0: any free port
};

class Desktop {
public:
    // Runs the start-up; null when the program must end (a message was shown).
    static std::unique_ptr<Desktop> start(const DesktopOptions &options);
    ~Desktop();

    Controller &controller() { return c_; }
    DxpConnection &connection() { return connection_; }
    MainWindow &window() { return *window_; }
    QtView &view() { return *view_; }
    bool option_file_present() const { return option_file_; }

    // Every menu item, accelerator and toolbar button.
    void command(int command);
    // Square size, frame size and the board window's place from the defaults.
    void reset_windows();
    // Places the board window at the top left and fits the frame around it
    // (and the game window beside it, when its width is given).
    // `beside_width`: the width of a window right of the board (8 pixels apart).
    void fit_frame_to_board(int beside_width = 0, int beside_bottom = 0);
    // The board at the top left, the information windows in their default
    // places beside it, and the frame fitted around both.
    void lay_out_beside_board();
    // Records the frame's and the information windows' placements.
    void record_placements();
    // Records the placements and saves the settings when asked to.
    void close();

    // Called after each timer tick (benchmarks).
    std::function<void()> on_tick;
    // Dialog seams: an empty name or -1 is a cancelled dialog.
    std::function<std::string(bool save)> choose_pdn_file;
    std::function<int(const std::vector<std::string> &games)> choose_game;
    // Runs a modal dialog and returns its result; tests fill in and close the
    // dialogs here instead of a user.
    std::function<int(QDialog &dialog)> run_dialog;
    // The Engines dialog's file dialog for a program; the real one when empty.
    std::function<std::string()> choose_engine_program;
    int exec_dialog(QDialog &dialog);

    MatchManager &match() { return match_; }
    Engine &engine() { return *engine_; }
    // The search threads setting handed to the engine (used from the next search).
    void set_search_threads(int threads);
    // The hash table size setting handed to the engine.
    void set_hash_size(int megabytes);
    DatabaseStartup &databases() { return databases_; }
    // The engines of other programs: those of "engines.ini" and the ones in
    // use. use_engines stops a running search, leaves Autoplay and the
    // analysis mode, starts the chosen engines and tells of those that
    // cannot start.
    const std::vector<ExternalEngine> &engine_entries() const { return engine_entries_; }
    EngineSet &engine_set() { return engines_; }
    void use_engines(const std::vector<ExternalEngine> &entries, const EngineChoice &choice);
    // Reads "engines.ini" and uses its engines, as at start-up (where a
    // quiet program writes the engines that cannot start to stderr).
    void load_engines_file(bool at_start = false);
    // The game chosen last in the game selection list.
    GameSelection game_selection;

private:
    Desktop() = default;
    bool start_engine();
    void build_window();
    void after_window_shown();
    void apply_interface_font();
    void choose_font();
    void start_connection_thread();
    void report_engine_errors(const std::vector<std::string> &errors, bool at_start = false);
    void start_engines(const std::vector<ExternalEngine> &entries, const EngineChoice &choice, bool at_start);
    void tick();

    DesktopOptions options_;
    bool option_file_ = false;
    std::unique_ptr<Engine> engine_;
    DatabaseStartup databases_;
    Controller c_;
    std::vector<ExternalEngine> engine_entries_;
    Settings4 stored_settings4_;  // as read at start
    EvaluationKind started_evaluation_ = EvaluationKind::pattern;  // what the engine started with
    EngineSet engines_;
    AnalysisRun analysis_;
    DxpConnection connection_;
    MatchManager match_;
    std::unique_ptr<DxpListener> listener_;
    int shown_connection_state_ = -1;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<QtView> view_;
    std::unique_ptr<FrameLanguageView> languages_;
    QTimer timer_;
};
