// The binding of the settings operations: background, camera, crosshair, popup, line drawing, axes, y scale, limits and time zone.
#include "plotter/Plotter.h"
#include "python/BindingSupport.h"
#include "python/PyPlotter.h"
#include "python/PythonInput.h"
#include "python/TimePointCaster.h"

#include <pybind11/chrono.h>
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

using namespace kestrel;
namespace py = pybind11;
using namespace py::literals;


namespace binding {

namespace {

// The fields both axes take, and those only the y axis takes besides, in their Python order.
template <class Record>
auto axisFields() {
    // Each entry names a member of Record, so XAxisSettings and YAxisSettings must both have these
    // nine under the same names. Reordering the entries reorders the Python parameters of both
    // axis methods.
    return std::make_tuple(KESTREL_FIELD(Record, minNumTicks), KESTREL_FIELD(Record, maxNumTicks),
                           KESTREL_FIELD(Record, initNumTicks), KESTREL_FIELD(Record, showTicks),
                           KESTREL_FIELD(Record, tickLinewidth), KESTREL_FIELD(Record, tickSize),
                           KESTREL_FIELD(Record, showGridline), KESTREL_FIELD(Record, gridlineWidth),
                           KESTREL_FIELD(Record, axisLinewidth));
}
// Kept apart from axisFields so that set_y_axis_settings can put its own two fields between the
// common ones and the colours.
template <class Record>
auto axisColourFields() {
    return std::make_tuple(KESTREL_FIELD(Record, gridlineColor), KESTREL_FIELD(Record, axisColor),
                           KESTREL_FIELD(Record, fontColor));
}

// The optional linked subplot after a record's fields (None: every one).
const Types<std::optional<int>> kSubplotOrAll;
// The argument that goes with kSubplotOrAll: one type there, one py::arg here, and the two must
// stay in step. The None default arrives in the lambdas as an empty optional.
std::tuple<py::arg_v> subplotOrAllArg() { return {py::arg("linked_subplot_idx") = py::none()}; }

// The actions by their Python names, in InputAction's order.
const Names<InputAction> kInputActions{
    {"pan_left", InputAction::panLeft},
    {"pan_right", InputAction::panRight},
    {"zoom_in_x", InputAction::zoomInX},
    {"zoom_out_x", InputAction::zoomOutX},
    {"pan_up", InputAction::panUp},
    {"pan_down", InputAction::panDown},
    {"zoom_in_y", InputAction::zoomInY},
    {"zoom_out_y", InputAction::zoomOutY},
    {"zoom_at_edge", InputAction::zoomAtEdge},
    {"draw_line", InputAction::drawLine},
    {"show_all", InputAction::showAll},
    {"next_candle_mode", InputAction::nextCandleMode},
    {"toggle_gridlines", InputAction::toggleGridlines},
    {"popup_lead_back", InputAction::popupLeadBack},
    {"price_line", InputAction::priceLine},
    {"remove_drawn_line", InputAction::removeDrawnLine},
    {"drag_pan", InputAction::dragPan},
    {"drag_zoom", InputAction::dragZoom},
    {"wheel_zoom_x", InputAction::wheelZoomX},
    {"wheel_zoom_y", InputAction::wheelZoomY},
    {"drag_scale_y", InputAction::dragScaleY},
    {"fit_y_axis", InputAction::fitYAxis},
};

// Keys that are not characters, by name, with the codes the window's toolkit gives them.
const std::pair<const char*, int> kNamedKeys[] = {
    {"escape", 0x01000000}, {"tab", 0x01000001},   {"backspace", 0x01000003}, {"return", 0x01000004},
    {"enter", 0x01000004},  {"insert", 0x01000006}, {"delete", 0x01000007},   {"home", 0x01000010},
    {"end", 0x01000011},    {"left", 0x01000012},   {"up", 0x01000013},       {"right", 0x01000014},
    {"down", 0x01000015},   {"page_up", 0x01000016}, {"page_down", 0x01000017}, {"shift", 0x01000020},
    {"control", 0x01000021}, {"ctrl", 0x01000021},  {"alt", 0x01000023},      {"space", 0x20},
    {"f1", 0x01000030},     {"f2", 0x01000031},     {"f3", 0x01000032},       {"f4", 0x01000033},
    {"f5", 0x01000034},     {"f6", 0x01000035},     {"f7", 0x01000036},       {"f8", 0x01000037},
    {"f9", 0x01000038},     {"f10", 0x01000039},    {"f11", 0x0100003a},      {"f12", 0x0100003b},
};

// Works on its own copy, so callers keep the text as it was typed for their error messages.
std::string lower(std::string text) {
    for (char& c : text) {
        // std::tolower is undefined for negative values, which bytes above 0x7f would be where
        // char is signed; hence the detour through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// "J", "ctrl+s", "delete", "shift+wheel", "left_button": modifiers joined by "+" before a
// key (one character or a named key), a button or the wheel; None switches the action off.
InputBinding bindingOf(const std::optional<std::string>& text) {
    // Only None takes this way out. An empty string is not the same: it passes through the steps
    // below, matches nothing and ends in the error for an unknown key.
    if (!text) {
        return {};
    }
    InputBinding binding;
    std::string rest = *text;
    // Takes off one modifier per round. A "+" counts as a separator only if something follows it,
    // which leaves plus itself usable as a key: "ctrl++" splits at index 4 into "ctrl" and "+",
    // and the last "+" then ends the loop. "ctrl+" is not split at all and fails later as an
    // unknown key.
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        // Lowered for the comparison only; the error below quotes the modifier as the caller wrote
        // it. A leading "+", as in "+a", gives an empty modifier and ends in that error.
        const std::string modifier = lower(rest.substr(0, plus));
        if (modifier == "shift") {
            // Modifiers gather as bits, so their order does not matter and a repeated one changes
            // nothing: "shift+ctrl+s" equals "ctrl+shift+s".
            binding.modifiers |= shiftModifier;
        } else if (modifier == "ctrl" || modifier == "control") {
            binding.modifiers |= controlModifier;
        } else if (modifier == "alt") {
            binding.modifiers |= altModifier;
        } else {
            throw py::value_error("set_key_binding: unknown modifier " + quoted(rest.substr(0, plus)) + " in " +
                                  quoted(*text) + ": use shift, ctrl or alt.");
        }
        // Drops the modifier and its "+", so the next round sees only what is left: "shift+ctrl+s"
        // becomes "ctrl+s", then "s".
        rest = rest.substr(plus + 1);
    }
    // Two forms are needed from here on: the lowered name for the tables, and `rest` as typed for
    // the single-character test and the error text.
    const std::string name = lower(rest);
    // Buttons and the wheel are settled before keys and leave binding.key at its default, since
    // the trigger alone identifies them.
    if (name == "left_button" || name == "right_button" || name == "wheel") {
        binding.trigger = name == "wheel" ? InputTrigger::wheel
                          : name == "left_button" ? InputTrigger::leftButton
                                                  : InputTrigger::rightButton;
        return binding;
    }
    binding.trigger = InputTrigger::key;
    // Accepts the visible ASCII characters, 0x21 to 0x7e. Space lies outside the range and is
    // bound by its name, "space". A letter such as é takes two bytes in UTF-8, so it fails the
    // size test and ends as an unknown key.
    if (rest.size() == 1 && static_cast<unsigned char>(rest[0]) > 0x20 && static_cast<unsigned char>(rest[0]) < 0x7f) {
        // Letters are stored by their capital, so "s" and "S" give the same key, 0x53. A capital
        // does not imply shift; that has to be written as "shift+s".
        binding.key = std::toupper(static_cast<unsigned char>(rest[0]));
        return binding;
    }
    // Compares contents, as `name` is a std::string. The table holds aliases with equal codes,
    // such as "return" and "enter". A lone "ctrl" or "shift" contains no "+", so it is found here
    // as a key in its own right and not as a modifier.
    for (const auto& [keyName, code] : kNamedKeys) {
        if (name == keyName) {
            binding.key = code;
            return binding;
        }
    }
    // Reached by everything left over: an empty text, a misspelt name, a character outside ASCII
    // or a modifier with nothing after its "+". Both the remainder and the whole text are quoted,
    // so the user sees which part was not understood.
    throw py::value_error("set_key_binding: unknown key " + quoted(rest) + " in " + quoted(*text) +
                          ": use one character, a named key (delete, return, escape, space, left, f1, ...), "
                          "left_button, right_button or wheel.");
}

}  // namespace

// Registers the methods in two forms. method() is for plain arguments that the lambda passes on;
// recordMethod() is for a settings struct, whose listed fields become the Python parameters and
// which reaches the lambda filled in. Most lambdas only convert arguments and forward to the
// Plotter; those for callbacks, and the note of a chosen time zone, go to PyPlotter itself.
void bindSettings(PlotterClass& plotter) {
    method(
        plotter, "set_key_binding",
        "What sets an action of the window off, in every cell: `binding` is a key (\"J\", \"delete\", "
        "\"f5\"), \"left_button\", \"right_button\" or \"wheel\", after modifiers joined by \"+\" "
        "(\"ctrl+s\", \"shift+wheel\"); None switches the action off, so an application can take its input "
        "for itself. Actions: pan_left (A), pan_right (D), zoom_in_x (Z), zoom_out_x (C), pan_up (W), "
        "pan_down (S), zoom_in_y (Q), zoom_out_y (E), zoom_at_edge (control), draw_line (M), show_all (R), "
        "next_candle_mode (return), toggle_gridlines (G), popup_lead_back (ctrl+s), price_line (H), "
        "remove_drawn_line (delete), drag_pan (left_button), drag_zoom (right_button), wheel_zoom_x (wheel), "
        "wheel_zoom_y (shift+wheel), and over a y axis' margin drag_scale_y (left_button) and fit_y_axis (A). Raises ValueError for an unknown action, key or modifier.",
        [](PyPlotter& p, const std::string& action, const std::optional<std::string>& binding) {
            // Both texts are translated before setKeyBinding runs, so an unknown action, key or
            // modifier raises while the old binding is still in place.
            p.plotter().setKeyBinding(fromName(kInputActions, action, "input action"), bindingOf(binding));
        },
        py::arg("action"), py::arg("binding"));
    // The subplot index comes first and has no default, unlike in the settings methods below, so a
    // call names exactly one subplot. None for the decimals stays an empty optional, which is a
    // different thing from 0 decimals.
    method(
        plotter, "set_value_decimals",
        std::string("The decimals of the value popup and the crosshair's value over a linked subplot: 0 to 8, or "
                    "None for those the values in view need (1.08605, not 1.09), at least the y ticks'. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, int idx, std::optional<int> decimals) { p.plotter().setValueDecimals(idx, decimals); },
        py::arg("linked_subplot_idx"), py::arg("decimals"));
    // The colour is taken as a plain Python object and converted by py_colour inside the lambda,
    // so a colour it rejects leaves the background as it was.
    method(
        plotter, "set_background_color", std::string("The background colour of the active cell. ") + kColourDoc,
        [](PyPlotter& p, const py::object& color) { p.plotter().setBackgroundColor(py_colour(color)); }, py::arg("color"));
    // The field tuple stands between two pairs of types and arguments. The pair before it is empty
    // here, and the pair after it adds the subplot index, which the lambda receives behind the
    // struct. A type added to either pair needs its py::arg beside it and a parameter in the
    // lambda.
    recordMethod(
        plotter, "set_value_line",
        std::string("The line of values at the top left of a linked subplot, as trading terminals show it: each "
                    "plot's name and values at the datapoint under the crosshair (the newest while the cursor is "
                    "away), a candle's open, high, low and close with its change from the previous close in its "
                    "direction's colour. on: shown (the default); font and font size in points. ") +
            kLinkedSubplotDoc + " None: every one.",
        Types<>(), std::tuple<>(),
        std::make_tuple(KESTREL_FIELD(ValueLineSettings, on), KESTREL_FIELD(ValueLineSettings, font),
                        KESTREL_FIELD(ValueLineSettings, fontSize)),
        kSubplotOrAll, subplotOrAllArg(),
        [](PyPlotter& p, ValueLineSettings settings, std::optional<int> idx) {
            p.plotter().setValueLine(settings, idx);
        });
    // The order of the fields is the order of the Python parameters, so a new field belongs at the
    // end if calls with positional arguments are to keep their meaning.
    recordMethod(
        plotter, "set_camera_settings",
        std::string("How keys, the mouse and the wheel zoom and pan (speeds are shares of the view per step); "
                    "lock_most_recent_date keeps the newest datapoint at the right edge; y_fit_headroom (a share "
                    "of the span, 0 to 1) and y_fit_headroom_pixels keep fitted data from a pane's edges. ") +
            kLinkedSubplotDoc + " None: every one.",
        Types<>(), std::tuple<>(),
        std::make_tuple(KESTREL_FIELD(CameraSettings, keyZoomSpeed), KESTREL_FIELD(CameraSettings, mouseZoomSpeed),
                        KESTREL_FIELD(CameraSettings, keyPanSpeed), KESTREL_FIELD(CameraSettings, mousePanSpeed),
                        KESTREL_FIELD(CameraSettings, wheelSpeed), KESTREL_FIELD(CameraSettings, lockMostRecentDate),
                        KESTREL_FIELD(CameraSettings, fixZoomAtEdge), KESTREL_FIELD(CameraSettings, yFitHeadroom),
                        KESTREL_FIELD(CameraSettings, yFitHeadroomPixels)),
        kSubplotOrAll, subplotOrAllArg(),
        [](PyPlotter& p, CameraSettings settings, std::optional<int> idx) {
            // The lambda owns `settings`, having taken it by value, so it can be moved on. An
            // empty idx stands for every linked subplot.
            p.plotter().setCameraSettings(std::move(settings), idx);
        });
    // Both pairs around the fields are empty: these settings take no subplot index, so the lambda
    // receives the struct alone. The line drawing and popup settings below have the same form.
    recordMethod(
        plotter, "set_crosshair_settings",
        std::string("The crosshair and its value labels: on, font (\"arial\" or \"consola\"), font size in "
                    "points, line width in pixels; magnet: \"off\", \"ohlc\" (the value snaps to the nearest the "
                    "popup reads at the datapoint, a candle's open, high, low or close, within a few pixels) or "
                    "\"tick\" (to a multiple of the instrument's price step), and lines drawn with H and the mouse "
                    "take the snapped value. None for a colour: the colour mode's. ") +
            kColourDoc,
        Types<>(), std::tuple<>(),
        std::make_tuple(KESTREL_FIELD(CrosshairSettings, on), KESTREL_FIELD(CrosshairSettings, font),
                        KESTREL_FIELD(CrosshairSettings, fontSize), KESTREL_FIELD(CrosshairSettings, linewidth),
                        KESTREL_FIELD(CrosshairSettings, lineColor), KESTREL_FIELD(CrosshairSettings, backgroundColor),
                        KESTREL_FIELD(CrosshairSettings, fontColor), KESTREL_FIELD(CrosshairSettings, magnet)),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, CrosshairSettings settings) { p.plotter().setCrosshairSettings(std::move(settings)); });
    // Only two fields, yet still bound as a record, so a later field needs just another entry in
    // the tuple and no change to the lambda.
    recordMethod(
        plotter, "set_draw_line_settings",
        std::string("Lines the user draws (M and two clicks): width and colour (None: the colour mode's). ") +
            kColourDoc,
        Types<>(), std::tuple<>(),
        std::make_tuple(KESTREL_FIELD(DrawLineSettings, linewidth), KESTREL_FIELD(DrawLineSettings, color)), Types<>(),
        std::tuple<>(),
        [](PyPlotter& p, DrawLineSettings settings) { p.plotter().setDrawLineSettings(std::move(settings)); });
    // displayMode and font are given as words in Python, like the crosshair's magnet above; the
    // list of accepted words in the text has to follow the settings' own.
    recordMethod(
        plotter, "set_hover_value_settings",
        std::string("The value popup beside the cursor: display_mode \"always_show\", \"only_under_mouse\" or "
                    "\"off\"; font \"arial\" or \"consola\". ") +
            kColourDoc,
        Types<>(), std::tuple<>(),
        std::make_tuple(KESTREL_FIELD(HoverValueSettings, displayMode), KESTREL_FIELD(HoverValueSettings, font),
                        KESTREL_FIELD(HoverValueSettings, fontSize), KESTREL_FIELD(HoverValueSettings, fontColor),
                        KESTREL_FIELD(HoverValueSettings, backgroundColor),
                        KESTREL_FIELD(HoverValueSettings, borderColor)),
        Types<>(), std::tuple<>(),
        [](PyPlotter& p, HoverValueSettings settings) { p.plotter().setHoverValueSettings(std::move(settings)); });
    // The parameters are the nine shared fields followed by the three colours, joined into one
    // tuple, and then the subplot index.
    recordMethod(
        plotter, "set_x_axis_settings",
        std::string("Ticks (min_num_ticks above 0, max_num_ticks at most 50), gridlines and colours of the x "
                    "axis. ") +
            kLinkedSubplotDoc + " None: every one.",
        Types<>(), std::tuple<>(), std::tuple_cat(axisFields<XAxisSettings>(), axisColourFields<XAxisSettings>()),
        kSubplotOrAll, subplotOrAllArg(), [](PyPlotter& p, XAxisSettings settings, std::optional<int> idx) {
            p.plotter().setXAxisSettings(std::move(settings), idx);
        });
    // Nine shared fields, the two that only this axis has, then the three colours: fourteen in all
    // before the subplot index. A colour given by position therefore sits two places later than in
    // set_x_axis_settings.
    recordMethod(
        plotter, "set_y_axis_settings",
        std::string("Ticks, gridlines and colours of the y axis; tick_label_decimal_places fixes the decimals "
                    "(None: as the tick step needs), compact_tick_labels writes 1.5M for 1500000 (None: for "
                    "large values). ") +
            kLinkedSubplotDoc + " None: every one.",
        Types<>(), std::tuple<>(),
        std::tuple_cat(axisFields<YAxisSettings>(),
                       std::make_tuple(KESTREL_FIELD(YAxisSettings, tickLabelDecimalPlaces),
                                       KESTREL_FIELD(YAxisSettings, compactTickLabels)),
                       axisColourFields<YAxisSettings>()),
        kSubplotOrAll, subplotOrAllArg(), [](PyPlotter& p, YAxisSettings settings, std::optional<int> idx) {
            p.plotter().setYAxisSettings(std::move(settings), idx);
        });
    // `on` has no default, so the caller states whether to pin or release; only the subplot may be
    // left out.
    method(
        plotter, "pin_y_axis",
        std::string("Whether the y view follows the visible data as the x view moves. ") + kLinkedSubplotDoc +
            " None: every one.",
        [](PyPlotter& p, bool on, std::optional<int> idx) { p.plotter().pinYAxis(on, idx); }, py::arg("on"),
        py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "set_y_scale",
        std::string("\"linear\" or \"log\" (values at or below 0 are left out on a log scale). ") +
            kLinkedSubplotDoc + " None: every one.",
        [](PyPlotter& p, const std::string& scale, std::optional<int> idx) {
            // The scale name is looked up before the Plotter is called, so a wrong one changes no
            // subplot.
            p.plotter().setYScale(fromName(kYScales, scale, "y scale"), idx);
        },
        py::arg("scale"), py::arg("linked_subplot_idx") = py::none());
    method(
        plotter, "set_time_zone",
        "The time zone date ticks and the crosshair's date are shown in, for the active cell, by its IANA name "
        "(\"America/New_York\"); data stay in UTC. Aware dates (a pandas index in a zone) choose their zone for "
        "a cell without one; this overrides it. Daily data (every time point at a midnight) keep their dates in "
        "every zone. Raises ValueError for an unknown zone.",
        [](PyPlotter& p, const std::string& zone) {
            // The order matters: setTimeZone comes first, so if it throws on an unknown zone,
            // zoneChosen() is not reached and PyPlotter does not take the cell's zone as chosen by
            // the user.
            p.plotter().setTimeZone(zone);
            // Tells PyPlotter that the zone was set explicitly, which is what lets it win over the
            // zone that aware dates would otherwise choose for the cell.
            p.zoneChosen();
        },
        py::arg("zone"));
    method(
        plotter, "set_y_limits",
        std::string("Fixes the y view's bottom and top (None: fitted to the data). ") + kLinkedSubplotDoc +
            " None: every one.",
        [](PyPlotter& p, std::optional<float> min, std::optional<float> max, std::optional<int> idx) {
            // The bounds come in as float and are widened afterwards, so they hold the float32
            // value of what was typed: 0.1 goes on as about 0.1000000015. An empty bound stays
            // empty instead of turning into 0.
            const auto widened = [](std::optional<float> v) -> std::optional<double> {
                return v ? std::optional<double>(*v) : std::nullopt;
            };
            // The two bounds are independent: one may be fixed while the other, left empty, is
            // fitted to the data.
            p.plotter().setYLimits(widened(min), widened(max), idx);
        },
        py::arg("min") = py::none(), py::arg("max") = py::none(), py::arg("linked_subplot_idx") = py::none());
    // Sets the range that panning is held to, whereas set_x_view below only moves the view once.
    // Both take the same kinds of bound, with None as the default at either end.
    method(
        plotter, "set_x_limits",
        "Shows datapoints min to max and keeps panning within them; each a datapoint index, an x label or a "
        "datetime of the axis (None: the first or the last). Raises RuntimeError before the first plot, "
        "ValueError for a bound not on the axis.",
        [](PyPlotter& p, Plotter::XLimit min, Plotter::XLimit max) { p.plotter().setXLimits(min, max); },
        py::arg("min") = py::none(), py::arg("max") = py::none());
    method(
        plotter, "set_x_view",
        "Moves the active cell's view to datapoints first to last: each a datapoint index, an x label or any "
        "datetime (the first datapoint at or after it; None: the first or the last). Navigation stays free, "
        "within x limits if any.",
        [](PyPlotter& p, Plotter::XLimit first, Plotter::XLimit last) { p.plotter().setXView(first, last); },
        py::arg("first") = py::none(), py::arg("last") = py::none());
    method(
        plotter, "x_view",
        "The active cell's view as a dict: first and last (the datapoints whole in it), from and to (its edges), "
        "first_time and last_time (None without time points).",
        [](PyPlotter& p) {
            // Read once, so the datapoints, edges and times in the dict describe the same view
            // even if the chart moves afterwards.
            const XView v = p.plotter().xView();
            // Turns an empty optional into Python's None, so the two time keys are present in the
            // dict even when the axis has no time points.
            const auto time = [](const std::optional<TimePoint>& t) { return t ? py::cast(*t) : py::none(); };
            return py::dict("first"_a = v.first, "last"_a = v.last, "from"_a = v.from, "to"_a = v.to,
                            "first_time"_a = time(v.firstTime), "last_time"_a = time(v.lastTime));
        });
    // The index defaults to 0, the first subplot, and not to None for every one, because the value
    // y only has a meaning on one subplot's axis.
    method(
        plotter, "set_crosshair",
        std::string("Shows the crosshair and value popup at datapoint x (as set_x_view takes it) and value y, from "
                    "code, in the window and in saved images, until clear_crosshair() or the user's cursor comes "
                    "in. ") +
            kLinkedSubplotDoc,
        [](PyPlotter& p, Plotter::XLimit x, double y, int idx) { p.plotter().setCrosshair(x, y, idx); },
        py::arg("x"), py::arg("y"), py::arg("linked_subplot_idx") = 0);
    method(plotter, "clear_crosshair", "Hides the crosshair set_crosshair showed.",
           [](PyPlotter& p) { p.plotter().clearCrosshair(); });
    method(
        plotter, "link_cells",
        "Cells (row, col) that move together: with crosshair, the crosshair in one shows at the same instant in "
        "the others (a coarser cell at the candle holding it, highlighted; a finer one at the first bar at or "
        "after it; without time points at the same datapoint); with x_view, a pan or zoom in one moves the "
        "others to the same span of time. A cell is in one group at a time; a group of one unlinks it. Raises "
        "ValueError for a cell that does not exist or is named twice.",
        [](PyPlotter& p, const std::vector<std::pair<int, int>>& cells, bool crosshair, bool xView) {
            // LinkSettings is filled by position, crosshair first and x view second. Both are
            // bool, so swapping them here or in the struct would still compile and would link the
            // wrong thing.
            p.plotter().linkCells(cells, LinkSettings{crosshair, xView});
        },
        py::arg("cells"), py::arg("crosshair") = true, py::arg("x_view") = true);
    // The three callback methods go to PyPlotter, not to the Plotter behind it. The callback is
    // taken as a plain object so that None can be passed as well as a function.
    method(
        plotter, "on_click",
        "Calls callback(event) on a left click on a plot (not a drag), on the window's thread: event is a dict of "
        "row, col, linked_subplot, index, time (None without time points), value (under the cursor) and values "
        "(each plot's (name, label, value) there). None removes it; a callback that raises is removed and its "
        "error printed, KeyboardInterrupt and SystemExit end start().",
        [](PyPlotter& p, const py::object& callback) { p.onClick(callback); }, py::arg("callback"));
    method(
        plotter, "on_crosshair_move",
        "Calls callback(event) when the crosshair moves to another datapoint, subplot or value: event as for "
        "on_click.",
        [](PyPlotter& p, const py::object& callback) { p.onCrosshairMove(callback); }, py::arg("callback"));
    // A callback may itself move this or another cell's view, for instance with set_x_view,
    // without setting off an endless chain of calls.
    method(
        plotter, "on_view_change",
        "Calls callback(event) when a cell's x view changed (keys, mouse, R or code; at most once a frame, from "
        "the event loop; views the callback sets are not told back to it): event is a dict of row, col, first, "
        "last, from, to, first_time and last_time.",
        [](PyPlotter& p, const py::object& callback) { p.onViewChange(callback); }, py::arg("callback"));
    method(
        plotter, "link_y_axes", "Whether the linked subplots of the active cell share one y view.",
        [](PyPlotter& p, bool on) { p.plotter().linkYAxes(on); }, py::arg("on"));
}

}  // namespace binding
