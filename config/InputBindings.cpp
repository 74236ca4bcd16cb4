/*
 * Keeps one binding per action in an array indexed by the action's value, and answers which action
 * an input sets off. The constructor fills the table and set() replaces an entry after checking
 * it. Lookups take two paths: pressed() and mouse() pick a single once-per-press action through
 * best(), which weighs modifiers and the y axis' margin, while isKeyOf() and holdsFrames() compare
 * the key alone, as held actions need.
 */
#include "config/InputBindings.h"

#include <stdexcept>
#include <string>

namespace kestrel {

namespace {

// Qt's codes of the keys bound by default that are not characters.
constexpr int kKeyControl = 0x01000021;
constexpr int kKeyDelete = 0x01000007;
constexpr int kKeyReturn = 0x01000004;

InputBinding key(int code, int modifiers = noModifier) { return {InputTrigger::key, code, modifiers}; }

}  // namespace

InputBindings::InputBindings() {
    using A = InputAction;
    // Some inputs appear twice on purpose. A is both the held panLeft and the once-per-press
    // fitYAxis, which are looked up separately; the left button is both dragPan and dragScaleY,
    // which the margin tells apart. Held keys ignore modifiers, so S matches panDown even with
    // Control down.
    const std::pair<A, InputBinding> defaults[] = {
        {A::panLeft, key('A')},
        {A::panRight, key('D')},
        {A::zoomInX, key('Z')},
        {A::zoomOutX, key('C')},
        {A::panUp, key('W')},
        {A::panDown, key('S')},
        {A::zoomInY, key('Q')},
        {A::zoomOutY, key('E')},
        {A::zoomAtEdge, key(kKeyControl)},
        {A::drawLine, key('M')},
        {A::showAll, key('R')},
        {A::nextCandleMode, key(kKeyReturn)},
        {A::toggleGridlines, key('G')},
        {A::popupLeadBack, key('S', controlModifier)},
        {A::priceLine, key('H')},
        {A::removeDrawnLine, key(kKeyDelete)},
        {A::dragPan, {InputTrigger::leftButton, 0, noModifier}},
        {A::dragZoom, {InputTrigger::rightButton, 0, noModifier}},
        {A::wheelZoomX, {InputTrigger::wheel, 0, noModifier}},
        {A::wheelZoomY, {InputTrigger::wheel, 0, shiftModifier}},
        {A::dragScaleY, {InputTrigger::leftButton, 0, noModifier}},
        {A::fitYAxis, key('A')},
    };
    // Counts rows only. A row repeating an action would pass and leave another action with the
    // empty binding, switched off.
    static_assert(std::size(defaults) == kInputActionCount, "every action has a default binding");
    for (const auto& [action, binding] : defaults) {
        m_bindings[index(action)] = binding;
    }
}

// A new held action has to be listed here, or it falls to the default and is treated as once per
// press.
bool InputBindings::isHeld(InputAction action) {
    switch (action) {
        case InputAction::panLeft:
        case InputAction::panRight:
        case InputAction::zoomInX:
        case InputAction::zoomOutX:
        case InputAction::panUp:
        case InputAction::panDown:
        case InputAction::zoomInY:
        case InputAction::zoomOutY:
        case InputAction::zoomAtEdge:
        case InputAction::drawLine:
            return true;
        default:
            return false;
    }
}

// Every check comes before the write, so a refused binding leaves the old one in force.
void InputBindings::set(InputAction action, const InputBinding& binding) {
    const int a = static_cast<int>(action);
    // index() casts to an unsigned type, so without this test an action of -1 would reach far
    // outside the array.
    if (a < 0 || a >= kInputActionCount) {
        throw std::invalid_argument("setKeyBinding: action " + std::to_string(a) + " is not an InputAction.");
    }
    const int t = static_cast<int>(binding.trigger);
    if (t < static_cast<int>(InputTrigger::none) || t > static_cast<int>(InputTrigger::wheel)) {
        throw std::invalid_argument("setKeyBinding: trigger " + std::to_string(t) + " is not an InputTrigger.");
    }
    if (binding.trigger == InputTrigger::key && binding.key <= 0) {
        throw std::invalid_argument("setKeyBinding: a key binding needs a key code above 0, not " +
                                    std::to_string(binding.key) + ".");
    }
    // Any bit outside the mask 7 is refused: 5 (shift and alt) passes, 8 does not.
    if ((binding.modifiers & ~(shiftModifier | controlModifier | altModifier)) != 0) {
        throw std::invalid_argument("setKeyBinding: modifiers " + std::to_string(binding.modifiers) +
                                    " are not shift, control and alt (1, 2 and 4) or-ed together.");
    }
    // Drags take a button, zooms by notches the wheel, the others a key: another trigger
    // would never set the action off.
    const InputTrigger takes = action == InputAction::dragPan || action == InputAction::dragZoom ||
                                       action == InputAction::dragScaleY
                                   ? InputTrigger::leftButton
                               : action == InputAction::wheelZoomX || action == InputAction::wheelZoomY
                                   ? InputTrigger::wheel
                                   : InputTrigger::key;
    // leftButton in `takes` stands for either button, so dragPan accepts the right one too. A
    // trigger of none fits every action, which is how one is switched off.
    const bool fits = binding.trigger == InputTrigger::none || binding.trigger == takes ||
                      (takes == InputTrigger::leftButton && binding.trigger == InputTrigger::rightButton);
    if (!fits) {
        // A trigger of none never gets this far, so whatever is neither key nor wheel in the
        // message is a button.
        const char* wanted = takes == InputTrigger::key       ? "a key"
                             : takes == InputTrigger::wheel ? "the wheel"
                                                            : "a mouse button";
        throw std::invalid_argument(std::string("setKeyBinding: this action is set off by ") + wanted +
                                    ", never by " +
                                    (binding.trigger == InputTrigger::key       ? "a key"
                                     : binding.trigger == InputTrigger::wheel ? "the wheel"
                                                                               : "a mouse button") +
                                    ".");
    }
    // The mouse and the wheel take no key.
    m_bindings[index(action)] = binding.trigger == InputTrigger::key ? binding : InputBinding{binding.trigger, 0, binding.modifiers};
}

bool InputBindings::actsOnYAxisMargin(InputAction action) {
    return action == InputAction::dragScaleY || action == InputAction::fitYAxis;
}

// Scans all actions and keeps the highest rank. Modifiers add up to at most 7, so the margin's 8
// beats any of them: over the margin, a plain left button gives dragScaleY (8) rather than dragPan
// (0).
std::optional<InputAction> InputBindings::best(InputTrigger trigger, int key, int modifiers, bool held,
                                               bool overYAxisMargin) const {
    // Over a y axis' margin its own actions come before any other; elsewhere they do nothing.
    constexpr int kMarginRank = 8;
    std::optional<InputAction> found;
    // Starts below 0 so that a binding without modifiers, whose rank is 0, can be taken.
    int foundRank = -1;
    for (int a = 0; a < kInputActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        const InputBinding& b = m_bindings[index(action)];
        // Extra modifiers do no harm: Shift+R still finds showAll. Shift+wheel matches both wheel
        // actions, and wheelZoomY wins with rank 1 over 0.
        if (isHeld(action) != held || b.trigger != trigger || b.key != key || (modifiers & b.modifiers) != b.modifiers ||
            (actsOnYAxisMargin(action) && !overYAxisMargin)) {
            continue;
        }
        const int rank = b.modifiers + (actsOnYAxisMargin(action) ? kMarginRank : 0);
        // The strict comparison settles a tie for the action that comes first in the enumeration.
        if (rank > foundRank) {
            found = action;
            foundRank = rank;
        }
    }
    return found;
}

std::optional<InputAction> InputBindings::pressed(int key, int modifiers, bool overYAxisMargin) const {
    // Held actions are left out, so A gives nothing over the plot and fitYAxis over the margin.
    return best(InputTrigger::key, key, modifiers, false, overYAxisMargin);
}

std::optional<InputAction> InputBindings::mouse(InputTrigger trigger, int modifiers, bool overYAxisMargin) const {
    // Key 0 is what set() and the defaults store for buttons and the wheel; best() compares keys
    // for equality, so another value would match none of them.
    return best(trigger, 0, modifiers, false, overYAxisMargin);
}

bool InputBindings::isKeyOf(InputAction action, int key) const {
    const InputBinding& b = binding(action);
    // The trigger is tested too, because bindings other than keys store key 0.
    return b.trigger == InputTrigger::key && b.key == key;
}

bool InputBindings::holdsFrames(int key) const {
    for (int a = 0; a < kInputActionCount; ++a) {
        const auto action = static_cast<InputAction>(a);
        if (isHeld(action) && isKeyOf(action, key)) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrel
