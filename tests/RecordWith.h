// A settings record with its defaults but for what `change` sets, for tables of calls.
#pragma once

#include <functional>

namespace kestrel {

template <class Record>
Record with(const std::function<void(Record&)>& change) {
    Record record;
    change(record);
    return record;
}

}  // namespace kestrel
