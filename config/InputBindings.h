// The table from keys, buttons and the wheel to the actions of a chart's window: the one
// place input is bound. The widget asks it which action an event sets off; nothing else
// knows a key code.
#pragma once

#include "config/Settings.h"

#include <array>
#include <optional>

namespace kestrel {

class InputBindings {
public:
    // The bindings of the key table in the README.
    InputBindings();

    const InputBinding& binding(InputAction action) const { return m_bindings[index(action)]; }
    // Rebinds one action (InputTrigger::none switches it off). Throws std::invalid_argument
    // for an action outside the enumeration, a key binding without a key, or modifiers
    // beyond shift, control and alt. An action another one is bound to as well is allowed:
    // both then act.
    void set(InputAction action, const InputBinding& binding);

    // The once-per-press action `key` with `modifiers` sets off (with the cursor over a y
    // axis' margin, or elsewhere).
    std::optional<InputAction> pressed(int key, int modifiers, bool overYAxisMargin = false) const;
    // Whether `action` is bound to `key` (held actions: whatever modifiers are held).
    bool isKeyOf(InputAction action, int key) const;
    // Whether some held action is bound to `key`: it needs frames while down.
    bool holdsFrames(int key) const;
    // The mouse action that `trigger` with `modifiers` held sets off.
    std::optional<InputAction> mouse(InputTrigger trigger, int modifiers, bool overYAxisMargin = false) const;

    static bool isHeld(InputAction action);
    // Actions of the y axis' margin: there they come first, elsewhere they do nothing.
    static bool actsOnYAxisMargin(InputAction action);

private:
    static std::size_t index(InputAction action) { return static_cast<std::size_t>(action); }
    // Among the actions `trigger` sets off whose modifiers are all held, the one that asks
    // for the most (Control+S over S, Shift+wheel over the wheel).
    std::optional<InputAction> best(InputTrigger trigger, int key, int modifiers, bool held,
                                    bool overYAxisMargin) const;

    std::array<InputBinding, kInputActionCount> m_bindings;
};

}  // namespace kestrel
