#pragma once
// An engine of another program (or our own in another process) as a match
// player, through the Hub protocol.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hub/hub_client.h"
#include "training/engine_player.h"
#include "training/hub_player_setup.h"

// Starts the engine; null with the reason in `error`.
std::unique_ptr<HubClient> start_hub_player(const HubPlayerSetup &setup, std::string &error);

// Asks the engine for its move in the line's last position; false with the
// engine's failure in `error`.
bool hub_answer(HubClient &engine, const GameLine &line, const SearchBudget &budget, SearchAnswer &answer,
                std::string &error);
