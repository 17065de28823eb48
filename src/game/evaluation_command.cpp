#include "game/evaluation_command.h"

#include "app/languages.h"
#include "app/settings_store.h"
#include "game/controller.h"
#include "game/engine_answer.h"
#include "game/evaluation_choice.h"
#include "game/gui_mode.h"

void command_network_evaluation(Controller &c) {
    Settings4 &s = app_settings4();
    // A new search would throw away the move a peer or a run waits for.
    if (c.gui_mode == DXP_MODE || is_analysis_run_mode(c.gui_mode)) {
        c.view->status_bar(language_text(256));
        c.view->check_menu_item(CMD_NETWORK_EVALUATION, s.evaluation == EvaluationKind::network);
        return;
    }
    const EvaluationKind wanted =
        s.evaluation == EvaluationKind::network ? EvaluationKind::pattern : EvaluationKind::network;
    // The engine's search (its move, or the analysis) starts again with the other evaluation.
    const bool searching = c.search.running() && c.phase.phase != SearchPhase::PONDERING;
    forget_ponder_result(c);
    stop_search_and_wait(c, true);
    std::shared_ptr<const Network> network = network_for(wanted, main_log_sink());
    if (wanted == EvaluationKind::network && !network) {
        c.view->status_bar(language_text(255));
    } else {
        s.evaluation = wanted;
        if (c.engine) {
            c.engine->set_network(std::move(network));
            c.engine->clear_table();  // its scores came from the other evaluation
        }
    }
    c.view->check_menu_item(CMD_NETWORK_EVALUATION, s.evaluation == EvaluationKind::network);
    if (searching) start_search(c);
}
