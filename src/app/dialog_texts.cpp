/*
 * Holds the English captions and control labels of the dialogs in constant tables and finds them
 * by number. Each row of DIALOGS ties a resource number and a caption to one of the control
 * tables, and both text lookups go through find_dialog before reading that row. The tables are
 * fixed at compile time, so the pointers and the span handed out stay valid for the whole run and
 * calls may come in any order.
 */
#include "app/dialog_texts.h"

namespace {

// Labels and group boxes have ids of their own from 1101 on, so that a
// language file can name them.
constexpr DialogControlText CONNECTION[] = {
    {1101, "Remote hostname or IP address"}, {CONTROL_OK, "OK"}, {CONTROL_CANCEL, "Cancel"}};

// Control ids are unique only within one dialog: 1008 is "Browse..." here but "Enable" in
// DATABASE, so a lookup needs the resource number as well.
constexpr DialogControlText MATCH[] = {
    {1109, "Start positions"},  {1106, "Start positions file"}, {1008, "Browse..."},
    {1105, "Repeat count"},     {1003, "Incremental time"},     {1101, "Minutes"},
    {1102, "Moves"},            {1103, "Initial time (secs)"},  {1104, "Increment (secs)"},
    {1004, "Resume a previous match"}, {CONTROL_OK, "OK"},       {CONTROL_CANCEL, "Cancel"}};

// The two database groups repeat "Enable", "Check Dir." and "Browse..." under separate ids, so
// each button can be named by itself.
constexpr DialogControlText DATABASE[] = {
    {1101, "Hashtable size (mb)"}, {1102, "WLD Endgame Database"}, {1008, "Enable"},
    {1103, "Directory"},           {1019, "Verify Files"},         {1013, "Check Dir."},
    {1017, "Browse..."},           {1104, "Cache size (mb)"},      {1105, "Max. pieces"},
    {1106, "Initialization"},      {1107, "Auxiliary Endgame Database"}, {1012, "Enable"},
    {1108, "Directory"},           {1015, "Check Dir."},           {1018, "Browse..."},
    {CONTROL_OK, "OK"},            {CONTROL_CANCEL, "Cancel"}};

constexpr DialogControlText GAME_TIME[] = {
    {1101, "Moves"},          {1102, "Minutes"},          {1103, "Operator time (sec / move)"},
    {1060, "Increment mode"}, {1104, "Initial (secs)"},   {1105, "Increment (secs)"},
    {CONTROL_OK, "OK"},       {CONTROL_CANCEL, "Cancel"}};

constexpr DialogControlText PARALLEL_SEARCH[] = {
    {1101, "Processor cores detected"}, {1102, "Search threads"}, {CONTROL_OK, "OK"}, {CONTROL_CANCEL, "Cancel"}};

constexpr DialogControlText GAME_INFO[] = {
    {1101, "Event"}, {1102, "Date"}, {1103, "White"}, {1104, "Black"}, {1105, "Result"},
    {CONTROL_OK, "OK"}, {CONTROL_CANCEL, "Cancel"}};

constexpr DialogControlText ENGINES[] = {
    {1101, "Engines"},          {1102, "Name"},              {1103, "Version"},
    {1104, "Author"},           {1105, "Program"},           {1106, "Arguments"},
    {1001, "Browse..."},        {1002, "Add"},               {1003, "Remove"},
    {1004, "Parameters..."},    {1107, "Engine for White"},  {1108, "Engine for Black"},
    {1109, "Engine for analysis"}, {CONTROL_OK, "OK"},       {CONTROL_CANCEL, "Cancel"}};

// Shared by three rows of DIALOGS, so a label added here would appear in all three dialogs.
constexpr DialogControlText OK_CANCEL[] = {{CONTROL_OK, "OK"}, {CONTROL_CANCEL, "Cancel"}};

constexpr DialogResource DIALOGS[] = {
    {DIALOG_CONNECTION, "Make Connection", CONNECTION},
    {DIALOG_MATCH, "Start DamExchange match", MATCH},
    {DIALOG_DATABASE, "Endgame db and Hashtable Options", DATABASE},
    {DIALOG_GAME_TIME, "Game Time", GAME_TIME},
    {DIALOG_PARALLEL_SEARCH, "Parallel Search Control", PARALLEL_SEARCH},
    {DIALOG_GAME_INFO, "Game Information", GAME_INFO},
    {DIALOG_SELECT_GAME, "Select Game", OK_CANCEL},
    {DIALOG_VERIFY, "Verify WLD Database Files", OK_CANCEL},
    {DIALOG_ENGINES, "Engines", ENGINES},
    {DIALOG_ENGINE_PARAMS, "Engine Parameters", OK_CANCEL},
};

const DialogResource *find_dialog(int resource) {
    // The loop variable must stay a reference: the address returned is that of the table row,
    // while a copy would be gone on return.
    for (const DialogResource &d : DIALOGS)
        if (d.resource == resource) return &d;
    return nullptr;
}

}  // namespace

std::span<const DialogResource> dialog_resources() { return DIALOGS; }

// Scans the dialog's rows in order and returns the first match, so a repeated id would hide the
// later row. An unknown dialog and an unknown control both end at the empty string, never null.
const char *dialog_control_text(int resource, int control_id) {
    if (const DialogResource *d = find_dialog(resource))
        for (const DialogControlText &c : d->controls)
            if (c.id == control_id) return c.text;
    return "";
}

const char *dialog_caption(int resource) {
    const DialogResource *d = find_dialog(resource);
    // find_dialog gives null for an unknown resource, so it is tested before the caption is read.
    return d ? d->caption : "";
}
