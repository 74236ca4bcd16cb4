// The head of an HTTP/1.x request as the chart server reads it: its method, path, the
// token its query gives, and its headers (names in lower case).
#pragma once

#include <QByteArray>

#include <map>
#include <optional>

namespace kestrel {

struct HttpRequestHead {
    QByteArray method;
    QByteArray path;
    QByteArray token;
    std::map<QByteArray, QByteArray> headers;

    // Of the bytes before the blank line; none when the request line is not HTTP/1.x.
    static std::optional<HttpRequestHead> parse(const QByteArray& head);
    // Empty when absent; `name` in lower case.
    QByteArray header(const char* name) const;
};

}  // namespace kestrel
