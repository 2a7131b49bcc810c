"""Polygon booleans, offsets, rings and smoothing with the Vosta engine, on shapely geometries.

Every function takes shapely ``Polygon`` and ``MultiPolygon`` geometries (``buffer`` takes
``LineString`` and ``MultiLineString``) or their WKB as ``bytes`` and returns the same kind as its
first geometry argument: a shapely geometry (a
``Polygon``, possibly empty, or a ``MultiPolygon``) or WKB ``bytes``. Result rings are closed,
outer rings anticlockwise and holes clockwise.

Given sequences or numpy arrays instead, a function works element by element (a single geometry
or number is repeated to the others' length) and returns a numpy array of objects. The elements
are computed on ``threads`` C++ threads (default: all cores) with the GIL released; each result
is exactly what the call on that element alone returns.

Settings, all keyword-only and by default derived from each call's inputs as the engine's value
interface derives them:

``fill_rule``
    ``"winding"`` (default) or ``"evenodd"``: how overlapping polygons of one operand count.
``dgrid``
    grid points per user unit (default: the largest power of ten that keeps the inputs' extent
    within 2**40 grid points); results are multiples of ``1 / dgrid``.
``grid``
    extra internal grid points per grid point (default 1).
``snap``
    nodes closer than this merge, in user units (default 2.5 grid points).
``arc_deviation``
    largest deviation of the arcs of offset and ring from the circle (default 1 % of the
    distance, at least twice ``snap``).
``round_factor``
    corners whose miter point lies within this times the distance stay pointed (default 1.5).
``max_line_merge``
    longest edge that smooth may create (default twice the inputs' extent).

Failures raise :class:`Error`, a ``ValueError`` carrying the engine's message; for sequences
its ``index`` attribute names the first failing element.
"""

import numbers as _numbers

import numpy as _np

from . import _vosta
from ._vosta import Error

Error.__module__ = "vosta"
Error.__doc__ = (
    "An operation failed on its input: the message is the engine's, or names the fault of the "
    "input. ``index`` is the first failing element of a sequence call, else None."
)

__all__ = [
    "Error",
    "union",
    "intersection",
    "difference",
    "xor",
    "offset",
    "ring",
    "smooth",
    "buffer",
    "is_valid",
    "invalid_reason",
    "make_valid",
    "overlay",
    "dissolve",
]

_OPTION_NAMES = ("fill_rule", "grid", "dgrid", "snap", "arc_deviation", "round_factor",
                 "max_line_merge")


def _is_geometry(value):
    if isinstance(value, (bytes, bytearray, memoryview)):
        return True
    from shapely.geometry.base import BaseGeometry

    return isinstance(value, BaseGeometry)


_POLYGONAL = ("Polygon", "MultiPolygon", "GeometryCollection")
_LINEAR = ("LineString", "MultiLineString", "GeometryCollection")


def _wkb(value, kinds=_POLYGONAL):
    if isinstance(value, (bytes, bytearray, memoryview)):
        return bytes(value)
    from shapely.geometry.base import BaseGeometry

    if isinstance(value, BaseGeometry):
        if value.is_empty:
            # An empty collection: nothing to read, whichever kind is expected.
            return b"\x01\x07\x00\x00\x00\x00\x00\x00\x00"
        if value.geom_type not in kinds:
            raise TypeError("expected a " + " or ".join(kinds[:2]) + ", not a " +
                            value.geom_type)
        return value.wkb
    raise TypeError(
        "expected a shapely Polygon or MultiPolygon or WKB bytes, not "
        + type(value).__name__)


def _result(wkb, as_bytes):
    if as_bytes:
        return wkb
    import shapely.wkb

    return shapely.wkb.loads(wkb)


def _options(options):
    for name in options:
        if name not in _OPTION_NAMES:
            raise TypeError("unknown keyword argument '" + name + "'")
    return {k: v for k, v in options.items() if v is not None}


def _threads(threads):
    if threads is None:
        return 0
    if not isinstance(threads, _numbers.Integral) or threads < 1:
        raise ValueError("threads must be a positive integer")
    return int(threads)


def _sequence(value):
    """The elements of value as a list, or None when value is a single item."""
    if _is_geometry(value) or isinstance(value, (str, _numbers.Number)):
        return None
    if isinstance(value, _np.ndarray) and value.ndim == 0:
        return None
    try:
        return list(value)
    except TypeError:
        return None


def _broadcast(*args):
    """Lists of equal length for the arguments, and whether any was a sequence."""
    seqs = [_sequence(a) for a in args]
    lengths = {len(s) for s in seqs if s is not None}
    if len(lengths) > 1:
        raise ValueError("the sequences have different lengths: " +
                         ", ".join(str(n) for n in sorted(lengths)))
    n = lengths.pop() if lengths else 1
    lists = [s if s is not None else [a] * n for s, a in zip(seqs, args)]
    return lists, any(s is not None for s in seqs)


def _array(items):
    out = _np.empty(len(items), dtype=object)
    out[:] = items
    return out


def _binary(op, a, b, threads, options):
    (la, lb), vector = _broadcast(a, b)
    kinds = [isinstance(x, (bytes, bytearray, memoryview)) for x in la]
    results = _vosta.boolean(op, [_wkb(x) for x in la], [_wkb(x) for x in lb], _options(options),
                             _threads(threads))
    out = [_result(w, k) for w, k in zip(results, kinds)]
    return _array(out) if vector else out[0]


def _unary(op, g, amount, threads, options, cap=None):
    (lg, la), vector = _broadcast(g, amount)
    kinds = [isinstance(x, (bytes, bytearray, memoryview)) for x in lg]
    amounts = []
    for x in la:
        if isinstance(x, bool) or not isinstance(x, _numbers.Real):
            raise TypeError("the distance must be a number, not " + type(x).__name__)
        amounts.append(float(x))
    if op == "buffer":
        results = _vosta.buffer([_wkb(x, _LINEAR) for x in lg], amounts, cap,
                                _options(options), _threads(threads))
    else:
        results = _vosta.unary(op, [_wkb(x) for x in lg], amounts, _options(options),
                               _threads(threads))
    out = [_result(w, k) for w, k in zip(results, kinds)]
    return _array(out) if vector else out[0]


def union(a, b, *, threads=None, **options):
    """The area covered by a or b (or both)."""
    return _binary("union", a, b, threads, options)


def intersection(a, b, *, threads=None, **options):
    """The area covered by both a and b."""
    return _binary("intersection", a, b, threads, options)


def difference(a, b, *, threads=None, **options):
    """The area of a not covered by b."""
    return _binary("difference", a, b, threads, options)


def xor(a, b, *, threads=None, **options):
    """The area covered by exactly one of a and b (symmetric difference)."""
    return _binary("xor", a, b, threads, options)


def offset(g, distance, *, threads=None, **options):
    """g grown by distance (> 0) or shrunk by -distance (< 0); corners follow round_factor and
    arcs keep within arc_deviation. The polygons of g are united first."""
    return _unary("offset", g, distance, threads, options)


def ring(g, width, *, threads=None, **options):
    """A band of the given width (> 0) centred on the outline of g."""
    return _unary("ring", g, width, threads, options)


def smooth(g, deviation, *, threads=None, **options):
    """g with the vertices removed that deviate less than deviation from a straighter outline."""
    return _unary("smooth", g, deviation, threads, options)


def buffer(line, distance, *, cap="round", threads=None, **options):
    """The area within distance (> 0) of a LineString or MultiLineString (or its WKB): its sides
    offset with the joins of offset, its ends ``"round"``, ``"square"`` (reaching the distance
    beyond the end) or ``"butt"`` (cut across the end point); the buffers of all lines united.
    Returns a polygon or multipolygon (WKB for WKB)."""
    if not isinstance(cap, str):
        raise TypeError("cap must be a string")
    return _unary("buffer", line, distance, threads, options, cap)


def make_valid(g, *, threads=None, **options):
    """A valid geometry covering every point that g's rings enclose an odd number of times: a
    self-crossing ring becomes its lobes, overlapping parts cancel where they overlap."""
    options.pop("fill_rule", None)
    return _unary("make_valid", g, 0.0, threads, options)


def invalid_reason(g, *, threads=None):
    """None when g is valid, else the first fault found with a coordinate where it lies."""
    lg, vector = _broadcast(g)
    reasons = _vosta.validity([_wkb(x) for x in lg[0]], _threads(threads))
    out = [r if r else None for r in reasons]
    return _array(out) if vector else out[0]


def is_valid(g, *, threads=None):
    """Whether g is a valid polygon or multipolygon: simple rings of at least three distinct
    points, holes inside their shell and not nested, rings and polygons meeting at most in
    single points that leave the interior connected."""
    reasons = invalid_reason(g, threads=threads)
    if isinstance(reasons, _np.ndarray):
        return _np.array([r is None for r in reasons], dtype=bool)
    return reasons is None


from ._overlay import dissolve, overlay  # noqa: E402


def __getattr__(name):
    # vosta.dask loads Dask only when it is used.
    if name == "dask":
        import importlib

        return importlib.import_module(".dask", __name__)
    raise AttributeError("module 'vosta' has no attribute '" + name + "'")
