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
