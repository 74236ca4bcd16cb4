#include "config/Messages.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace kestrel {

namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageHandler& handler() {
    static MessageHandler installed;
    return installed;
}

}  // namespace

void utils_report(MessageKind kind, const std::string& text) {
    MessageHandler current;
    {
        const std::lock_guard<std::mutex> lock(handlerMutex());
        current = handler();
    }
    if (!current) {
        (kind == MessageKind::info ? std::cout : std::cerr) << text << std::endl;
        return;
    }
    try {
        current(kind, text);
    } catch (...) {
        // A message is never worth the operation that wrote it.
    }
}

void utils_setMessageHandler(MessageHandler handler_) {
    const std::lock_guard<std::mutex> lock(handlerMutex());
    handler() = std::move(handler_);
}

}  // namespace kestrel
