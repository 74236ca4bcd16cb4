/*
 * Splits the request line and the header lines of a request head into their parts, and looks a
 * header up by its lower-case name.
 */
#include "plotter/HttpRequestHead.h"

#include <QList>
#include <QUrlQuery>

namespace kestrel {

std::optional<HttpRequestHead> HttpRequestHead::parse(const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    // trimmed() drops the '\r' that the split on '\n' leaves at the end. Two spaces in a row give
    // an empty extra part, so such a line is refused.
    const QList<QByteArray> request = lines.front().trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) {
        return std::nullopt;
    }
    HttpRequestHead parsed;
    parsed.method = request[0];
    const QByteArray target = request[1];
    const int question = target.indexOf('?');
    parsed.path = question < 0 ? target : target.left(question);
    if (question >= 0) {
        const QUrlQuery query(QString::fromLatin1(target.mid(question + 1)));
        parsed.token = query.queryItemValue("token", QUrl::FullyDecoded).toLatin1();
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0) {
            // Only the first colon splits: "X-A: b:c" is kept as "x-a" with "b:c". A repeated name
            // keeps its last value.
            parsed.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
    }
    return parsed;
}

QByteArray HttpRequestHead::header(const char* name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? QByteArray() : it->second;
}

}  // namespace kestrel
