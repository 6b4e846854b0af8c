#pragma once
#include "appstate.h"
#include "settingsstore.h"

namespace sb {

// Reads the 50 styles and the twelve competition parameters, in the file's order.
void readSettingsAtStart(AppState& state, const SettingsStore& store);

} // namespace sb
