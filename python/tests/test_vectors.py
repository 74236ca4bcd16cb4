"""StringVector and DatetimeVector: the list protocol and the datetime conversion."""
import datetime

import harrier


def test_string_vector_behaves_like_a_list():
    v = harrier.StringVector(["a", "b"])
    v.append("c")
    v.extend(["d", "e"])
    v.insert(0, "z")
    assert list(v) == ["z", "a", "b", "c", "d", "e"]
    assert v.pop() == "e" and v.pop(0) == "z"
    v.remove("b")
    assert list(v) == ["a", "c", "d"] and len(v) == 3 and bool(v)
    assert "c" in v and v.count("c") == 1
    v[1] = "x"
    assert list(v[0:2]) == ["a", "x"]
    del v[0]
    assert v == harrier.StringVector(["x", "d"]) and v != harrier.StringVector(["d"])
    copy = harrier.StringVector(v)
    v.clear()
    assert not v and list(copy) == ["x", "d"]


def test_datetimes_are_read_as_utc_and_come_back_aware():
    naive = datetime.datetime(2024, 1, 2, 3, 4, 5, 678901)
    aware = datetime.datetime(2024, 1, 2, 8, 4, 5, 678901, tzinfo=datetime.timezone(datetime.timedelta(hours=5)))
    v = harrier.DatetimeVector([naive, aware, datetime.date(2024, 1, 2)])
    # Naive times are taken as UTC; aware ones are converted; a date is its midnight.
    expected = datetime.datetime(2024, 1, 2, 3, 4, 5, 678901, tzinfo=datetime.timezone.utc)
    assert v[0] == expected and v[1] == expected
    assert v[2] == datetime.datetime(2024, 1, 2, tzinfo=datetime.timezone.utc)
    assert v[0].tzinfo == datetime.timezone.utc
    v.append(datetime.datetime(1969, 12, 31, 23, 59, 59, 999999))
    assert v[-1] == datetime.datetime(1969, 12, 31, 23, 59, 59, 999999, tzinfo=datetime.timezone.utc)
    assert len(v[1:]) == 3


def test_datetime64_arrays_of_every_unit_convert_at_once():
    import numpy as np
    import pytest
    moment = np.array(["2024-03-04T05:06:07.123456789", "1969-12-31T23:59:59.9999995"], dtype="datetime64[ns]")
    utc = datetime.timezone.utc
    expected = {
        "ns": datetime.datetime(2024, 3, 4, 5, 6, 7, 123456, tzinfo=utc),
        "ms": datetime.datetime(2024, 3, 4, 5, 6, 7, 123000, tzinfo=utc),
        "m": datetime.datetime(2024, 3, 4, 5, 6, tzinfo=utc),
        "W": datetime.datetime(2024, 2, 29, tzinfo=utc),
        "M": datetime.datetime(2024, 3, 1, tzinfo=utc),
        "10s": datetime.datetime(2024, 3, 4, 5, 6, tzinfo=utc),
    }
    for unit, first in expected.items():
        assert harrier.DatetimeVector(moment.astype(f"datetime64[{unit}]"))[0] == first, unit
    # Before 1970 a nanosecond count rounds down too.
    assert harrier.DatetimeVector(moment)[1] == datetime.datetime(1969, 12, 31, 23, 59, 59, 999999, tzinfo=utc)
    with pytest.raises(ValueError, match="Time point 1 is missing"):
        harrier.DatetimeVector(np.array(["2024-01-01", "NaT"], dtype="datetime64[D]"))
    with pytest.raises(TypeError, match="A DatetimeVector holds time points"):
        harrier.DatetimeVector(["2024-01-01"])
