// The compiled core of the Python package: every function takes WKB byte strings (one list per
// operand, already broadcast to one length by the Python layer) and returns WKB byte strings.
// Work on lists runs on C++ threads with the GIL released; each element is computed exactly as a
// call on that element alone would compute it, so results do not depend on the thread count.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "engine_ops.h"
#include "validity.h"
#include "wkb.h"

namespace py = pybind11;

namespace
{

/// The first failure of a list operation: its element and message.
struct ElementError
{
    // Position in the list given to ParallelFor, or kNoElement.
    std::size_t index;
    std::string message;
};

/// Index of an ElementError that concerns no one element (a bad option).
const std::size_t kNoElement = std::numeric_limits<std::size_t>::max();

// The Python exception class, set once when the module is initialised. The translator lambda
// captures nothing and so reads it from here; the static object in the module function holds the
// reference.
PyObject* g_error = nullptr;

// Zero or a negative count means one thread per hardware thread. There are never more threads than
// elements, and never fewer than one: 8 threads for 3 elements gives 3, and 8 threads for an empty
// list gives 1.
int ThreadCount(int threads, std::size_t work)
{
    if (threads <= 0)
    {
        // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of
        // 1.
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    return static_cast<int>(
        std::min<std::size_t>(static_cast<std::size_t>(threads), std::max<std::size_t>(work, 1)));
}

/// Runs body(i) for every i < n on up to threads threads, without the GIL. A failing element
/// does not stop the others; the failure of the lowest index is thrown afterwards, as the loop
/// over the elements would have met it first.
template <class Body>
void ParallelFor(std::size_t n, int threads, Body body)
{
    // One slot per element, allocated before the threads start, so each worker writes only to the
    // slots of its own elements and no lock is needed.
    std::vector<std::string> errors(n);
    // Must not become vector<bool>: that packs several flags into one byte, and threads setting
    // neighbouring flags would race.
    std::vector<char> failed(n, 0);
    {
        // From here to the end of the block body runs without the GIL, so it must not touch Python
        // objects. The GIL is taken again before any failure is thrown.
        py::gil_scoped_release release;
        std::atomic<std::size_t> next(0);
        const auto work = [&]()
        {
            // The atomic increment hands each index to exactly one worker. A thread that finishes
            // early simply takes the next index, so costly elements do not hold up a fixed share
            // of the list.
            for (std::size_t i = next++; i < n; i = next++)
            {
                try
                {
                    body(i);
                }
                catch (const std::exception& error)
                {
                    errors[i] = error.what();
                    failed[i] = 1;
                }
                catch (...)
                {
                    // Catching everything is necessary: an exception that leaves a thread's
                    // function ends the process through std::terminate.
                    errors[i] = "unknown failure";
                    failed[i] = 1;
                }
            }
        };
        const int count = ThreadCount(threads, n);
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread works too: a count of 4 starts three threads.
        for (int t = 1; t < count; ++t)
        {
            pool.emplace_back(work);
        }
        work();
        // Joining must come before the scan below. It makes the workers' writes visible here, and
        // it keeps the locals they hold by reference alive until they are done.
        for (std::thread& thread : pool)
        {
            thread.join();
        }
    }
    // Scans upwards, so if element 7 failed before element 2 did, the error still names element 2.
    for (std::size_t i = 0; i < n; ++i)
    {
        if (failed[i])
        {
            throw ElementError{i, errors[i]};
        }
    }
}

// Copies the bytes into C++ strings while the GIL is held, which is what lets the workers run
// without it.
std::vector<std::string> Strings(const py::list& items)
{
    std::vector<std::string> out;
    out.reserve(items.size());
    for (const py::handle& item : items)
    {
        out.push_back(py::cast<std::string>(py::reinterpret_borrow<py::bytes>(item)));
    }
    return out;
}

// Creates Python objects, so it may be called only with the GIL held, after ParallelFor has
// returned.
py::list ToList(const std::vector<std::string>& results)
{
    py::list out(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        // The string's own length is used, so zero bytes inside the WKB survive.
        out[i] = py::bytes(results[i]);
    }
    return out;
}

// Starts from the defaults and overwrites what the dictionary names; None counts as not given. A
// bad value throws ElementError without an element, an unknown name a TypeError. The list
// functions call this before starting any work.
vosta_py::Options ParseOptions(const py::dict& d)
{
    vosta_py::Options o;
    for (const auto& item : d)
    {
        const std::string key = py::cast<std::string>(item.first);
        const py::handle value = item.second;
        if (value.is_none())
        {
            continue;
        }
        if (key == "fill_rule")
        {
            const std::string rule = py::cast<std::string>(value);
            if (rule == "winding" || rule == "nonzero")
            {
                o.rule = vosta::FillRule::Winding;
            }
            else if (rule == "evenodd")
            {
                o.rule = vosta::FillRule::EvenOdd;
            }
            else
            {
                throw ElementError{kNoElement,
                                   "fill_rule must be 'winding' or 'evenodd', not '" + rule + "'"};
            }
        }
        else if (key == "grid")
        {
            o.grid = py::cast<long long>(value);
            // 0 has to be refused here, because ValueOptions would take it for "not set" and
            // silently use the default.
            if (o.grid < 1)
            {
                throw ElementError{kNoElement, "grid must be an integer of 1 or more"};
            }
        }
        else if (key == "dgrid" || key == "snap" || key == "arc_deviation" ||
                 key == "round_factor" || key == "max_line_merge")
        {
            const double v = py::cast<double>(value);
            // The negated comparison catches NaN. Only round_factor may be 0, since its unset
            // value is -1: snap=0 is refused, round_factor=0 passes, and infinity is refused for
            // all of them.
            if (!(v >= 0.0) || !std::isfinite(v) || (key != "round_factor" && v == 0.0))
            {
                throw ElementError{kNoElement,
                                   key + " must be a finite number greater than 0" +
                                       std::string(key == "round_factor" ? " or 0" : "")};
            }
            (key == "dgrid"           ? o.dgrid
             : key == "snap"          ? o.snap
             : key == "arc_deviation" ? o.arc_deviation
             : key == "round_factor"  ? o.round_factor
                                      : o.max_line_merge) = v;
        }
        else
        {
            throw py::type_error("unknown option '" + key + "'");
        }
    }
    return o;
}

vosta_py::Boolean ParseBoolean(const std::string& op)
{
    if (op == "union")
    {
        return vosta_py::Boolean::Union;
    }
    if (op == "intersection")
    {
        return vosta_py::Boolean::Intersection;
    }
    if (op == "difference")
    {
        return vosta_py::Boolean::Difference;
    }
    if (op == "xor")
    {
        return vosta_py::Boolean::Xor;
    }
    throw py::value_error("unknown operation '" + op + "'");
}

py::list BooleanList(const std::string& op, const py::list& a, const py::list& b,
                     const py::dict& options, int threads)
{
    // The operation and options are checked before any geometry is copied, so a wrong name fails
    // at once, even for empty lists.
    const vosta_py::Boolean kind = ParseBoolean(op);
    const vosta_py::Options o = ParseOptions(options);
    const std::vector<std::string> left = Strings(a);
    const std::vector<std::string> right = Strings(b);
    // The workers index both lists with the same i and no bounds check, so equal lengths are a
    // precondition of the loop.
    if (left.size() != right.size())
    {
        throw py::value_error("the operands have different lengths");
    }
    std::vector<std::string> results(left.size());
    ParallelFor(left.size(), threads,
                [&](std::size_t i)
                {
                    // Reading the WKB happens inside the worker as well, so malformed input is
                    // reported with the index of its element, just like a failing operation.
                    results[i] = vosta_py::WriteWkb(vosta_py::BooleanOp(
                        kind, vosta_py::ReadWkb(left[i]), vosta_py::ReadWkb(right[i]), o));
                });
    return ToList(results);
}

py::list UnaryList(const std::string& op, const py::list& g, const std::vector<double>& amounts,
                   const py::dict& options, int threads)
{
    const vosta_py::Options o = ParseOptions(options);
    const std::vector<std::string> input = Strings(g);
    // Checked for make_valid too, although that operation ignores the amounts; the caller must
    // still pass one per geometry.
    if (amounts.size() != input.size())
    {
        throw py::value_error("the distances and the geometries have different lengths");
    }
    using Op = vosta::PolygonSet (*)(const vosta::PolygonSet&, double, const vosta_py::Options&);
    // Stays null only for make_valid, which takes no amount and so does not fit the pointer type.
    // The worker tells the cases apart by that.
    Op function = nullptr;
    if (op == "offset")
    {
        function = vosta_py::Offset;
    }
    else if (op == "ring")
    {
        function = vosta_py::Ring;
    }
    else if (op == "smooth")
    {
        function = vosta_py::Smooth;
    }
    else if (op != "make_valid")
    {
        throw py::value_error("unknown operation '" + op + "'");
    }
    std::vector<std::string> results(input.size());
    ParallelFor(input.size(), threads,
                [&](std::size_t i)
                {
                    const vosta::PolygonSet set = vosta_py::ReadWkb(input[i]);
                    results[i] =
                        vosta_py::WriteWkb(function != nullptr ? function(set, amounts[i], o)
                                                               : vosta_py::MakeValid(set, o));
                });
    return ToList(results);
}

py::list BufferList(const py::list& g, const std::vector<double>& amounts, const std::string& cap,
                    const py::dict& options, int threads)
{
    const vosta_py::Options o = ParseOptions(options);
    // Left unset here because every branch below either assigns it or throws.
    vosta_py::Cap shape;
    if (cap == "round")
    {
        shape = vosta_py::Cap::Round;
    }
    else if (cap == "square")
    {
        shape = vosta_py::Cap::Square;
    }
    else if (cap == "butt" || cap == "flat")
    {
        // "flat" is accepted as another word for "butt".
        shape = vosta_py::Cap::Butt;
    }
    else
    {
        throw ElementError{kNoElement,
                           "cap must be 'round', 'square' or 'butt', not '" + cap + "'"};
    }
    const std::vector<std::string> input = Strings(g);
    if (amounts.size() != input.size())
    {
        throw py::value_error("the distances and the geometries have different lengths");
    }
    std::vector<std::string> results(input.size());
    ParallelFor(input.size(), threads,
                [&](std::size_t i)
                {
                    // The input is read as paths, not polygons. Buffer's own refusals, such as a
                    // distance of 0, thus surface with the index of the element concerned.
                    results[i] = vosta_py::WriteWkb(
                        vosta_py::Buffer(vosta_py::ReadWkbPaths(input[i]), amounts[i], shape, o));
                });
    return ToList(results);
}

py::list ValidityList(const py::list& g, int threads)
{
    const std::vector<std::string> input = Strings(g);
    std::vector<std::string> results(input.size());
    ParallelFor(input.size(), threads,
                [&](std::size_t i)
                { results[i] = vosta_py::InvalidReason(vosta_py::ReadWkb(input[i], true)); });
    // Built by hand instead of through ToList, because the reasons are returned as text and not as
    // bytes.
    py::list out(results.size());
    for (std::size_t i = 0; i < results.size(); ++i)
    {
        out[i] = py::str(results[i]);
    }
    return out;
}

/// left[i] minus the union of right[members[offsets[i]] .. right[members[offsets[i+1]-1]]].
py::list DifferenceMany(const py::list& left, const py::list& right,
                        const std::vector<std::int64_t>& offsets,
                        const std::vector<std::int64_t>& members, const py::dict& options,
                        int threads)
{
    // With offsets [0, 2, 2] and members [3, 5], left[0] loses right[3] and right[5], while
    // left[1] has no members and loses nothing.
    const vosta_py::Options o = ParseOptions(options);
    const std::vector<std::string> a = Strings(left);
    const std::vector<std::string> b = Strings(right);
    // One more offset than left geometries, so that offsets[i + 1] exists for every i. The last
    // one must equal the member count, which bounds every range from above.
    if (offsets.size() != a.size() + 1 ||
        offsets.back() != static_cast<std::int64_t>(members.size()))
    {
        throw py::value_error("offsets do not match the left geometries and the members");
    }
    // All indices are checked before the threads start, since the workers use them unchecked.
    for (std::int64_t m : members)
    {
        if (m < 0 || m >= static_cast<std::int64_t>(b.size()))
        {
            throw py::index_error("a member index is out of range");
        }
    }
    // Ascending offsets together with the fixed last one keep every k in the worker's loop inside
    // members.
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
    {
        if (offsets[i] < 0 || offsets[i] > offsets[i + 1])
        {
            throw py::value_error("offsets must ascend from 0");
        }
    }
    // Each right geometry is parsed once, however many left geometries use it, and even if none
    // does. A failure in this pass carries an index into right, whereas one in the second pass
    // carries an index into left.
    std::vector<vosta::PolygonSet> parsed(b.size());
    ParallelFor(b.size(), threads, [&](std::size_t j) { parsed[j] = vosta_py::ReadWkb(b[j]); });
    std::vector<std::string> results(a.size());
    ParallelFor(
        a.size(), threads,
        [&](std::size_t i)
        {
            vosta::PolygonSet subtract;
            for (std::int64_t k = offsets[i]; k < offsets[i + 1]; ++k)
            {
                // The workers share parsed without a lock, which works only because nothing
                // changes it after the first pass; hence the const reference and the copy into
                // subtract.
                const vosta::PolygonSet& part = parsed[static_cast<std::size_t>(members[k])];
                subtract.insert(subtract.end(), part.begin(), part.end());
            }
            const vosta::PolygonSet first = vosta_py::ReadWkb(a[i]);
            // With nothing to subtract, the left geometry is united with an empty set. Its result
            // is therefore also built by the engine under the same options, instead of being the
            // input handed back.
            results[i] = vosta_py::WriteWkb(
                subtract.empty()
                    ? vosta_py::BooleanOp(vosta_py::Boolean::Union, first, vosta::PolygonSet(), o)
                    : vosta_py::BooleanOp(vosta_py::Boolean::Difference, first, subtract, o));
        });
    return ToList(results);
}

/// The union of the members of each group: group g is members[offsets[g]] .. [offsets[g+1]-1].
py::list UnionGroups(const py::list& geoms, const std::vector<std::int64_t>& offsets,
                     const std::vector<std::int64_t>& members, const py::dict& options, int threads)
{
    const vosta_py::Options o = ParseOptions(options);
    const std::vector<std::string> input = Strings(geoms);
    // The test for empty comes first because front() and back() need an element, and because
    // size() - 1 below would wrap around on an empty vector.
    if (offsets.empty() || offsets.front() != 0 ||
        offsets.back() != static_cast<std::int64_t>(members.size()))
    {
        throw py::value_error("offsets do not match the members");
    }
    for (std::int64_t m : members)
    {
        if (m < 0 || m >= static_cast<std::int64_t>(input.size()))
        {
            throw py::index_error("a member index is out of range");
        }
    }
    // As the first offset is 0, ascending order also rules out negative ones.
    for (std::size_t i = 0; i + 1 < offsets.size(); ++i)
    {
        if (offsets[i] > offsets[i + 1])
        {
            throw py::value_error("offsets must ascend from 0");
        }
    }
    // One result per group, not per geometry: offsets [0, 2, 3] with members [4, 1, 4] give two,
    // the union of geometries 4 and 1, and geometry 4 alone.
    std::vector<std::string> results(offsets.size() - 1);
    ParallelFor(results.size(), threads,
                [&](std::size_t g)
                {
                    vosta::PolygonSet all;
                    for (std::int64_t k = offsets[g]; k < offsets[g + 1]; ++k)
                    {
                        // Parsed anew for each group that contains it, so a malformed geometry is
                        // reported with the index of the group. A geometry that belongs to no
                        // group is never parsed.
                        const vosta::PolygonSet part =
                            vosta_py::ReadWkb(input[static_cast<std::size_t>(members[k])]);
                        all.insert(all.end(), part.begin(), part.end());
                    }
                    // The whole group forms one operand, so a single engine call unites it however
                    // many members it has. A group without members passes an empty set.
                    results[g] = vosta_py::WriteWkb(
                        vosta_py::BooleanOp(vosta_py::Boolean::Union, all, vosta::PolygonSet(), o));
                });
    return ToList(results);
}

/// Every pair (i, j) whose closed boxes meet, sorted by i and then j. Boxes are rows of
/// (minx, miny, maxx, maxy); a sort on minx and a sweep find the pairs without testing all.
py::tuple BoxPairs(const py::array_t<double, py::array::c_style | py::array::forcecast>& first,
                   const py::array_t<double, py::array::c_style | py::array::forcecast>& second)
{
    for (const auto* array : {&first, &second})
    {
        // ndim is tested first, since shape(1) does not exist for a one-dimensional array.
        if (array->ndim() != 2 || array->shape(1) != 4)
        {
            throw py::value_error("boxes must be an array of shape (n, 4)");
        }
    }
    const std::size_t n = static_cast<std::size_t>(first.shape(0));
    const std::size_t m = static_cast<std::size_t>(second.shape(0));
    // Raw pointers are taken while the GIL is held. The c_style and forcecast flags guarantee
    // contiguous rows of doubles, so box i starts at a + 4 * i, and the argument references keep
    // the arrays alive during the sweep.
    const double* a = first.data();
    const double* b = second.data();
    std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
    {
        py::gil_scoped_release release;
        // Both sets in one order of minx; an item meets the active items of the other set whose
        // maxx reaches its minx.
        std::vector<std::pair<double, std::int64_t>> order;
        order.reserve(n + m);
        for (std::size_t i = 0; i < n; ++i)
        {
            // The comparisons are negated so that NaN fails them too; the NaN rows that WkbBoxes
            // writes for empty geometries are skipped here. They would also break the ordering
            // that std::sort relies on.
            if (!(a[4 * i] <= a[4 * i + 2]) || !(a[4 * i + 1] <= a[4 * i + 3]))
            {
                continue;  // an empty or undefined box meets nothing
            }
            order.emplace_back(a[4 * i], static_cast<std::int64_t>(i));
        }
        for (std::size_t j = 0; j < m; ++j)
        {
            if (!(b[4 * j] <= b[4 * j + 2]) || !(b[4 * j + 1] <= b[4 * j + 3]))
            {
                continue;
            }
            // Items of the second set are stored as -j - 1, so that the sign tells the sets apart
            // even for index 0: j = 0 becomes -1 and j = 4 becomes -5. Line for line, the decoding
            // below reverses this.
            order.emplace_back(b[4 * j], -static_cast<std::int64_t>(j) - 1);
        }
        // On equal minx the negative tags of the second set come first. The order among ties does
        // not affect the result, since whichever item comes later meets the earlier one.
        std::sort(order.begin(), order.end());
        // Items that have begun and have not yet been found to end, as indices into their own set.
        std::vector<std::int64_t> activeA, activeB;
        for (const auto& item : order)
        {
            const bool isA = item.second >= 0;
            const std::int64_t k = isA ? item.second : -item.second - 1;
            const double* box = isA ? a + 4 * k : b + 4 * k;
            std::vector<std::int64_t>& others = isA ? activeB : activeA;
            const double* otherBoxes = isA ? b : a;
            // The loop filters the list in place while it tests: kept items move to the front. If
            // the middle one of [3, 5, 8] has ended, the list becomes [3, 8].
            std::size_t keep = 0;
            for (std::int64_t o : others)
            {
                const double* other = otherBoxes + 4 * o;
                // Strictly less, because the boxes are closed: a box ending at x = 2 still meets
                // one that begins at 2.
                if (other[2] < box[0])
                {
                    continue;  // ends before every later box begins
                }
                others[keep++] = o;
                // Only y needs testing. The sort order says the other box begins no later than
                // this one, and the test above says it does not end before this one begins.
                if (other[1] <= box[3] && box[1] <= other[3])
                {
                    // The index into the first set always goes first, whichever of the two items
                    // the sweep reached later.
                    pairs.emplace_back(isA ? k : o, isA ? o : k);
                }
            }
            others.resize(keep);
            (isA ? activeA : activeB).push_back(k);
        }
        // Each pair is found once, when its later item is reached, so there are no duplicates to
        // remove; sorting only replaces the sweep's order.
        std::sort(pairs.begin(), pairs.end());
    }
    // NumPy arrays are Python objects, so they are created only after the block above has taken
    // the GIL back.
    py::array_t<std::int64_t> idx1(static_cast<py::ssize_t>(pairs.size()));
    py::array_t<std::int64_t> idx2(static_cast<py::ssize_t>(pairs.size()));
    auto i1 = idx1.mutable_unchecked<1>();
    auto i2 = idx2.mutable_unchecked<1>();
    for (std::size_t p = 0; p < pairs.size(); ++p)
    {
        i1(static_cast<py::ssize_t>(p)) = pairs[p].first;
        i2(static_cast<py::ssize_t>(p)) = pairs[p].second;
    }
    return py::make_tuple(idx1, idx2);
}

/// The bounding box (minx, miny, maxx, maxy) of each WKB geometry, NaN for an empty one.
py::array_t<double> WkbBoxes(const py::list& geoms, int threads)
{
    const std::vector<std::string> input = Strings(geoms);
    // One box per geometry, so each worker writes to its own. The array is filled afterwards on
    // the calling thread.
    std::vector<vosta::Box> boxes(input.size());
    ParallelFor(input.size(), threads,
                [&](std::size_t i) { boxes[i].Add(vosta_py::ReadWkb(input[i])); });
    py::array_t<double> out({static_cast<py::ssize_t>(input.size()), py::ssize_t(4)});
    auto view = out.mutable_unchecked<2>();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        const vosta::Box& b = boxes[i];
        const py::ssize_t k = static_cast<py::ssize_t>(i);
        // Empty geometries keep their row, so row numbers still match the list positions; BoxPairs
        // can take the array as it is and finds no pairs for them.
        view(k, 0) = b.empty ? nan : b.minx;
        view(k, 1) = b.empty ? nan : b.miny;
        view(k, 2) = b.empty ? nan : b.maxx;
        view(k, 3) = b.empty ? nan : b.maxy;
    }
    return out;
}

}  // namespace

PYBIND11_MODULE(_vosta, m)
{
    m.doc() = "Compiled core of vosta: operations on WKB byte strings.";
    // Derived from ValueError, so Python code that catches ValueError also catches this one. It is
    // static because g_error and the translator go on using the class after this function returns.
    static py::exception<ElementError> error(m, "Error", PyExc_ValueError);
    g_error = error.ptr();
    // Handles ElementError alone. Any other exception leaves the lambda again when rethrown, and
    // pybind11 then offers it to the translators registered earlier, which turn py::value_error
    // and the like into their Python counterparts.
    py::register_exception_translator(
        [](std::exception_ptr p)
        {
            try
            {
                if (p)
                {
                    std::rethrow_exception(p);
                }
            }
            catch (const ElementError& e)
            {
                // The instance is created by calling the class, instead of just setting a message,
                // so that the index attribute can be attached before it is raised.
                py::object instance = py::reinterpret_borrow<py::object>(g_error)(e.message);
                // Python sees the element's position, or None when the fault lies in an option and
                // not in an element.
                instance.attr("index") =
                    e.index == kNoElement ? py::none() : py::object(py::int_(e.index));
                PyErr_SetObject(g_error, instance.ptr());
            }
        });
    // The argument names are part of the interface to the Python layer, which may pass them as
    // keywords, so renaming one can break callers.
    m.def("boolean", &BooleanList, py::arg("op"), py::arg("a"), py::arg("b"), py::arg("options"),
          py::arg("threads"));
    m.def("unary", &UnaryList, py::arg("op"), py::arg("g"), py::arg("amounts"), py::arg("options"),
          py::arg("threads"));
    m.def("buffer", &BufferList, py::arg("g"), py::arg("amounts"), py::arg("cap"),
          py::arg("options"), py::arg("threads"));
    m.def("validity", &ValidityList, py::arg("g"), py::arg("threads"));
    m.def("difference_many", &DifferenceMany, py::arg("left"), py::arg("right"), py::arg("offsets"),
          py::arg("members"), py::arg("options"), py::arg("threads"));
    m.def("union_groups", &UnionGroups, py::arg("geoms"), py::arg("offsets"), py::arg("members"),
          py::arg("options"), py::arg("threads"));
    m.def("box_pairs", &BoxPairs, py::arg("first"), py::arg("second"));
    m.def("wkb_boxes", &WkbBoxes, py::arg("geoms"), py::arg("threads"));
}
