// Every message the library writes goes through one function, which a host may redirect
// (to its log, a notebook's output, nowhere); by default notes go to standard output and
// warnings and errors to standard error, a line each.
#pragma once

#include "config/Settings.h"

#include <functional>
#include <string>

namespace kestrel {

using MessageHandler = std::function<void(MessageKind, const std::string&)>;

// `text` with its control characters written out (\0, \n, \t, \r, \x1b, ...), so a message that
// quotes a caller's string keeps every byte of it and is never cut at a NUL; and the same
// between double quotes.
std::string utils_escaped(const std::string& text);
std::string utils_quoted(const std::string& text);

// Writes `text` through the handler in force. A handler that throws loses that message,
// never the call that wrote it.
void utils_report(MessageKind kind, const std::string& text);
// The handler for every Plotter of the process; an empty one restores the default.
void utils_setMessageHandler(MessageHandler handler);
// Whether the host installed a handler of its own.
bool utils_hasMessageHandler();

}  // namespace kestrel
