// datetime.datetime, datetime.date (pandas' Timestamp is a datetime) and numpy.datetime64 <->
// TimePoint: an aware datetime is converted to UTC, a naive one (and a date, at midnight) taken
// as UTC; a time point becomes a datetime aware of UTC.
#pragma once

#include "config/Settings.h"
#include "python/PythonInput.h"

#include <date/date.h>
#include <pybind11/chrono.h>
#include <pybind11/pybind11.h>

#include <datetime.h>

#include <string_view>

namespace pybind11::detail {

template <>
struct type_caster<kestrel::TimePoint> {
    PYBIND11_TYPE_CASTER(kestrel::TimePoint, const_name("datetime.datetime"));

    bool load(handle source, bool) {
        ensureDatetimeApi();
        if (source && !PyDate_Check(source.ptr())) {
            const std::optional<kestrel::TimePoint> scalar = py_datetime64(source);
            value = scalar.value_or(value);
            return scalar.has_value();
        }
        if (!source) {
            return false;
        }
        PyObject* d = source.ptr();
        // pandas' missing time passes for a datetime but has no date to read.
        if (std::string_view(Py_TYPE(d)->tp_name) == "NaTType") {
            throw value_error("NaT (a missing time) is no time point: give a time.");
        }
        using namespace std::chrono;
        const date::sys_days day = date::year(PyDateTime_GET_YEAR(d)) / PyDateTime_GET_MONTH(d) /
                                   PyDateTime_GET_DAY(d);
        value = kestrel::TimePoint(day);
        if (!PyDateTime_Check(d)) {
            return true;
        }
        value += hours(PyDateTime_DATE_GET_HOUR(d)) + minutes(PyDateTime_DATE_GET_MINUTE(d)) +
                 seconds(PyDateTime_DATE_GET_SECOND(d)) + microseconds(PyDateTime_DATE_GET_MICROSECOND(d));
        const object offset = reinterpret_borrow<object>(source).attr("utcoffset")();
        if (!offset.is_none()) {
            value -= duration_cast<microseconds>(offset.cast<std::chrono::duration<double>>());
        }
        return true;
    }

    static handle cast(const kestrel::TimePoint& time, return_value_policy, handle) {
        ensureDatetimeApi();
        const date::sys_days day = date::floor<date::days>(time);
        const date::year_month_day ymd(day);
        const date::hh_mm_ss<std::chrono::microseconds> clock(time - day);
        return PyDateTimeAPI->DateTime_FromDateAndTime(
            static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()),
            static_cast<int>(clock.subseconds().count()), PyDateTime_TimeZone_UTC, PyDateTimeAPI->DateTimeType);
    }

private:
    static void ensureDatetimeApi() {
        // datetime.h keeps this pointer per translation unit and its macros read through it, so it
        // is filled on first use.
        if (!PyDateTimeAPI) {
            PyDateTime_IMPORT;
        }
    }
};

}  // namespace pybind11::detail
