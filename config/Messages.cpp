/*
 * Sends the library's messages to one process-wide handler, or to the standard streams while none
 * is installed. The mutex and the handler live in function-local statics, and utils_report()
 * copies the handler before calling it. The escaping helpers are separate: utils_report() writes
 * its text as given, so a caller quotes foreign strings first.
 */
#include "config/Messages.h"

#include <cxxabi.h>
#include <iostream>
#include <mutex>
#include <utility>

namespace kestrel {

namespace {

// Built on first use, so a message written while other globals are still being constructed finds a
// ready mutex.
std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageHandler& handler() {
    static MessageHandler installed;
    return installed;
}

}  // namespace

std::string utils_escaped(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. Unsigned, they pass unchanged and UTF-8 text stays whole.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\0':
                escaped += "\\0";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    static const char kHex[] = "0123456789abcdef";
                    // 0x1b is written as \x1b: the high half gives 1, the low half 11, which is b.
                    escaped += "\\x";
                    escaped += kHex[byte >> 4];
                    escaped += kHex[byte & 15];
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string utils_quoted(const std::string& text) { return "\"" + utils_escaped(text) + "\""; }

void utils_report(MessageKind kind, const std::string& text) {
    MessageHandler current;
    {
        // The lock covers only the copy. A handler may therefore report or replace the handler
        // itself without deadlock, and one just replaced may still get a last message.
        const std::lock_guard<std::mutex> lock(handlerMutex());
        current = handler();
    }
    if (!current) {
        (kind == MessageKind::info ? std::cout : std::cerr) << text << std::endl;
        return;
    }
    try {
        // The forced unwind must be caught ahead of the catch-all, since swallowing it would abort
        // the process.
        current(kind, text);
    } catch (abi::__forced_unwind&) {
        throw;  // a thread being ended (pthread_exit) unwinds through here
    } catch (...) {
        // A message is never worth the operation that wrote it.
    }
}

bool utils_hasMessageHandler() { return static_cast<bool>(handler()); }

void utils_setMessageHandler(MessageHandler handler_) {
    const std::lock_guard<std::mutex> lock(handlerMutex());
    handler() = std::move(handler_);
}

}  // namespace kestrel
