#include "game/evaluation_command.h"

#include "app/languages.h"
#include "app/settings_store.h"
#include "game/controller.h"
#include "game/engine_answer.h"
#include "game/evaluation_choice.h"

void command_network_evaluation(Controller &c) {
    Settings4 &s = app_settings4();
    const EvaluationKind wanted =
        s.evaluation == EvaluationKind::network ? EvaluationKind::pattern : EvaluationKind::network;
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
}
