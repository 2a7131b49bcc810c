/*
 * Runs the commands that treat the input as a layer of features and keep or derive properties,
 * rather than as one bare polygon set. RunFeatureCommand checks the command line, reads the layers
 * and fixes one Settings for the run; measures and checks then end as text, while the other
 * commands build a result layer that WriteResult writes. Work on separate features, pairs or
 * groups goes through PerFeature, which spreads it over threads. Calls of the value interface go
 * through Through, so an engine error reaches the caller as an InputError.
 */
#include "feature_ops.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <vosta/set_operations.h>
#include <vosta/svg.h>
#include <vosta/wkt.h>

#include "errors.h"
#include "input.h"
#include "operations.h"
#include "parallel.h"
#include "run_engine.h"
#include "validity.h"

namespace vosta::tool
{

namespace
{

// The empty second operand that turns a two-input call into a clean-up of one input, and the
// fallback where there is no input B.
const vosta::PolygonSet kNone;

// Words that choose a feature command by themselves; grow, shrink, smooth and ring get here by
// --each instead, which IsFeatureCommand tests first.
const char* const kLayerWords[] = {"isvalid", "make-valid", "area",    "length", "count",
                                   "info",    "dissolve",   "overlay", "buffer"};

bool IsLayerWord(const std::string& word)
{
    for (const char* w : kLayerWords)
    {
        if (word == w)
        {
            return true;
        }
    }
    return false;
}

// Zero or a negative count means that no number of threads was chosen, so the default applies.
int Jobs(const Options& options)
{
    return options.jobs > 0 ? options.jobs : DefaultJobs();
}

/// The largest absolute coordinate of the polygons and lines of the layers.
double LayerExtent(const std::vector<const vosta::Layer*>& layers)
{
    // Layers without any points give 0, which RunFeatureCommand raises to a tiny positive extent
    // before it chooses the grid.
    double m = 0.0;
    for (const vosta::Layer* layer : layers)
    {
        for (const vosta::Feature& f : layer->features)
        {
            m = std::max(m, vosta::tool::Extent(f.polygons, kNone));
            for (const vosta::Path& path : f.lines)
            {
                for (const vosta::PointD& p : path)
                {
                    m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
                }
            }
        }
    }
    return m;
}

// Indexes count from 0 inside the program but from 1 in messages, so index 0 reads "feature 1".
std::string FeatureName(std::size_t index)
{
    return "feature " + std::to_string(index + 1);
}

/// Runs work on every index below count on the threads of -j, each result into its own slot;
/// a failure names the feature.
template <typename Result>
std::vector<Result> PerFeature(const Options& options, std::size_t count, const char* what,
                               const std::function<Result(std::size_t)>& work)
{
    // The vector has its full size before the threads start, so no slot moves while they write and
    // no lock is needed. Result must therefore be default-constructible, and the order of the
    // results does not depend on which thread ends first.
    std::vector<Result> results(count);
    ParallelFor(
        count, Jobs(options),
        [&](std::size_t i)
        {
            try
            {
                results[i] = work(i);
            }
            catch (const InputError& error)
            {
                // Other exceptions pass through without the prefix. Together with Through a
                // message reads, for index 2, "feature 3: make-valid failed: ..." followed by the
                // engine's text.
                throw InputError{FeatureName(i) + ": " + error.message};
            }
        },
        true, what);
    return results;
}

/// The value interface's options for the settings the tool chose once for the whole run, so that
/// every feature is cut on the same grid.
vosta::Options ValueOptions(const Settings& settings, vosta::FillRule rule)
{
    // The fill rule is a parameter of its own because make-valid and the joining of buffers need a
    // fixed rule, whatever options.rule says.
    vosta::Options options;
    options.fillRule = rule;
    options.dgrid = settings.dgrid;
    options.grid = settings.grid;
    options.snap = settings.snap;
    options.arcDeviation = settings.correctionAber;
    options.roundFactor = settings.roundFactor;
    options.maxLineMerge = settings.maxLineMerge;
    return options;
}

/// One call of the value interface, its failure told as the tool tells one.
template <typename Call>
vosta::PolygonSet Through(const std::string& what, Call call)
{
    // Only vosta::Error is translated; any other exception leaves unchanged. The parameter what
    // begins the message, so it must read well before "failed".
    try
    {
        return call();
    }
    catch (const vosta::Error& error)
    {
        throw InputError{what + " failed: " + error.what()};
    }
}

/// Rings that no polygon can be made of are left out; a polygon without its outer ring goes.
vosta::PolygonSet WithoutShortRings(const vosta::PolygonSet& set)
{
    vosta::PolygonSet out;
    for (const vosta::Polygon& polygon : set)
    {
        // An outer ring of 0, 1 or 2 points encloses nothing, and its holes have no meaning
        // without it, so the whole polygon is skipped. A short hole below is dropped alone and its
        // polygon stays.
        if (polygon.outer.size() < 3)
        {
            continue;
        }
        vosta::Polygon kept;
        kept.outer = polygon.outer;
        for (const vosta::Ring& hole : polygon.holes)
        {
            if (hole.size() >= 3)
            {
                kept.holes.push_back(hole);
            }
        }
        out.push_back(std::move(kept));
    }
    return out;
}

/// One feature through a one-input operation of the table (or make-valid, or buffer).
vosta::PolygonSet OneFeature(const std::string& word, const OperationInfo* info,
                             const Settings& settings, const Options& options, double amount,
                             const vosta::Feature& feature)
{
    // This branch must come first: info can be null for make-valid, and the code after it reads
    // info->name without a test.
    if (word == "make-valid")
    {
        const vosta::PolygonSet input = WithoutShortRings(feature.polygons);
        if (input.empty())
        {
            return vosta::PolygonSet();
        }
        return Through("make-valid",
                       [&] {
                           // A union with nothing resolves the crossings and overlaps of the input
                           // itself. Even-odd is fixed here and options.rule is not used: a spot
                           // covered by two polygons of the feature counts as 2 and falls outside,
                           // one covered three times stays inside.
                           return vosta::Union(input, kNone,
                                               ValueOptions(settings, vosta::FillRule::EvenOdd));
                       });
    }
    vosta::PolygonSet result;
    const vosta::Options value = ValueOptions(settings, options.rule);
    // For buffer, info is the entry of grow, so the polygon part runs under that entry's name and
    // factor; tests for buffer must look at word, not at name.
    const std::string name = info->name;
    const std::string what = "the operation '" + name + "'";
    if (!feature.polygons.empty())
    {
        result = Through(what,
                         [&]
                         {
                             // What is neither smooth nor ring is an offset with the table's
                             // factor applied to the distance. A new one-input operation in the
                             // table would also land there unless it gets a branch of its own.
                             if (name == "smooth")
                             {
                                 return vosta::Smooth(feature.polygons, amount, value);
                             }
                             if (name == "ring")
                             {
                                 return vosta::MakeRing(feature.polygons, amount, value);
                             }
                             return vosta::Offset(feature.polygons, amount * info->factor, value);
                         });
    }
    // Lines are buffered apart from the polygons because they need the cap style. For other words
    // they are passed over here; RunFeatureCommand has already refused them.
    if (word == "buffer" && !feature.lines.empty())
    {
        vosta::PolygonSet all = RunBuffer(settings, amount, feature.lines, options.cap,
                                          "the operation 'buffer'", false);
        if (!result.empty())
        {
            // The grown polygons and the buffered lines may overlap, so they are gathered in one
            // set and united. The rule is fixed to winding, since under an even-odd options.rule a
            // spot covered by one of each would count as 2 and become a hole.
            all.insert(all.end(), result.begin(), result.end());
            result = Through("the operation 'buffer'",
                             [&] {
                                 return vosta::Union(
                                     all, kNone, ValueOptions(settings, vosta::FillRule::Winding));
                             });
        }
        else
        {
            result = std::move(all);
        }
    }
    return result;
}

/// The property names of one side of an overlay, in the order of their first appearance, and
/// the names they get in the result: a name that both sides have gets _1 on A's and _2 on B's.
struct SideFields
{
    std::vector<std::string> original;
    std::vector<std::string> names;
};

// A linear search over a vector keeps the order of first appearance, which a sorted set would
// lose. Features may carry different properties, so all of them are visited.
std::vector<std::string> PropertyNames(const vosta::Layer& layer)
{
    std::vector<std::string> names;
    for (const vosta::Feature& f : layer.features)
    {
        for (const vosta::Property& p : f.properties)
        {
            if (std::find(names.begin(), names.end(), p.name) == names.end())
            {
                names.push_back(p.name);
            }
        }
    }
    return names;
}

// Works out one side's columns by comparing its names with the other side's original names. If A
// has "name" and "pop" and B has "name", A gets "name_1" and "pop", and B, called with the sides
// swapped, gets "name_2". The two vectors match index by index: original finds the value, names
// labels it.
SideFields Fields(const vosta::Layer& side, const vosta::Layer& other, const char* suffix)
{
    SideFields fields;
    fields.original = PropertyNames(side);
    const std::vector<std::string> theirs = PropertyNames(other);
    for (const std::string& name : fields.original)
    {
        const bool shared = std::find(theirs.begin(), theirs.end(), name) != theirs.end();
        fields.names.push_back(shared ? name + suffix : name);
    }
    return fields;
}

/// The properties of an overlay piece: those of a (or nulls) and those of b (or nulls).
std::vector<vosta::Property> MergedProperties(const SideFields& fa, const SideFields& fb,
                                              const vosta::Feature* a, const vosta::Feature* b)
{
    std::vector<vosta::Property> out;
    // Each piece gets the full set of columns, A's before B's, whatever its source, so all
    // features of an overlay have the same properties in the same order.
    for (const auto& side : {std::make_pair(&fa, a), std::make_pair(&fb, b)})
    {
        const SideFields& fields = *side.first;
        for (std::size_t i = 0; i < fields.names.size(); ++i)
        {
            // The value is null in two cases that look alike in the result: the piece has no
            // feature from this side, or its feature lacks the property.
            const vosta::Value* v =
                side.second != nullptr ? side.second->Find(fields.original[i]) : nullptr;
            out.push_back(vosta::Property{fields.names[i], v != nullptr ? *v : vosta::Value()});
        }
    }
    return out;
}

/// Pairs (index in a, index in b) of features whose boxes meet, in the order of a and then b:
/// a sweep over the boxes sorted by their left edge, so only boxes that overlap in x are
/// compared.
std::vector<std::pair<std::size_t, std::size_t>> BoxPairs(const vosta::Layer& a,
                                                          const vosta::Layer& b)
{
    // A feature's box with its place in its own layer; side is 0 for a and 1 for b and also picks
    // the active list.
    struct Item
    {
        vosta::Box box;
        std::size_t index;
        int side;
    };
    std::vector<Item> items;
    for (int side = 0; side < 2; ++side)
    {
        const vosta::Layer& layer = side == 0 ? a : b;
        for (std::size_t i = 0; i < layer.features.size(); ++i)
        {
            vosta::Box box;
            box.Add(layer.features[i].polygons);
            // A feature without polygons has no box to compare and so appears in no pair.
            if (!box.empty)
            {
                items.push_back(Item{box, i, side});
            }
        }
    }
    // With the left edges ascending, a box that ends before the current one starts cannot meet a
    // later one either, so the sweep can drop it for good.
    std::sort(items.begin(), items.end(),
              [](const Item& p, const Item& q) { return p.box.minx < q.box.minx; });
    // The boxes of each side that the sweep has entered and not yet left. The pointers lead into
    // items, which must not grow or be reordered from here on.
    std::vector<const Item*> active[2];
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const Item& item : items)
    {
        for (std::vector<const Item*>& list : active)
        {
            // The comparison is strict, so a box ending at x = 10 stays active for one that starts
            // at x = 10; boxes that merely touch still form a pair.
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const Item* o) { return o->box.maxx < item.box.minx; }),
                       list.end());
        }
        // Boxes of the same side are not compared. Those left in the other list started no later
        // than this one and have not ended before it, so x overlaps already and y alone is tested.
        for (const Item* other : active[1 - item.side])
        {
            if (other->box.miny <= item.box.maxy && item.box.miny <= other->box.maxy)
            {
                // The index of a goes first whichever of the two boxes the sweep reached last. A
                // pair is found once, when its later box arrives.
                pairs.emplace_back(item.side == 0 ? item.index : other->index,
                                   item.side == 0 ? other->index : item.index);
            }
        }
        active[item.side].push_back(&item);
    }
    // The sweep finds pairs from left to right; sorting puts them in feature order, so the order
    // of the result does not hang on the positions of the shapes or on ties in the first sort.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Builds the result from two kinds of pieces: the common part of each pair, and what is left of a
// feature once its partners are cut away. Intersection uses the first kind, difference the second
// for A, xor the second for both sides, and union all of them. Features of one layer are not cut
// against each other, so overlaps within a layer remain.
vosta::Layer Overlay(const Options& options, const Settings& settings, const vosta::Layer& la,
                     const vosta::Layer& lb)
{
    // The title of the SVG picture in RunFeatureCommand names the same default, so the two must
    // change together.
    const std::string how = options.how.empty() ? "intersection" : options.how;
    const auto pairs = BoxPairs(la, lb);
    const SideFields fieldsA = Fields(la, lb, "_1");
    const SideFields fieldsB = Fields(lb, la, "_2");
    vosta::Layer out;
    out.srid = la.srid;
    const auto add =
        [&](vosta::PolygonSet polygons, const vosta::Feature* a, const vosta::Feature* b)
    {
        // Boxes can meet where the shapes do not, and a feature can be cut away entirely; such
        // empty pieces give no feature.
        if (polygons.empty())
        {
            return;
        }
        vosta::Feature f;
        f.polygons = std::move(polygons);
        f.properties = MergedProperties(fieldsA, fieldsB, a, b);
        out.features.push_back(std::move(f));
    };
    if (how == "intersection" || how == "union")
    {
        const std::vector<vosta::PolygonSet> pieces = PerFeature<vosta::PolygonSet>(
            options, pairs.size(), "overlay",
            [&](std::size_t k)
            {
                return Through("the intersection of " + FeatureName(pairs[k].first) + " of A and " +
                                   FeatureName(pairs[k].second) + " of B",
                               [&]
                               {
                                   return vosta::Intersection(la.features[pairs[k].first].polygons,
                                                              lb.features[pairs[k].second].polygons,
                                                              ValueOptions(settings, options.rule));
                               });
            });
        // Pieces are added here on one thread, in the order of the pairs, because add appends to
        // the shared layer and must not run inside the parallel work.
        for (std::size_t k = 0; k < pairs.size(); ++k)
        {
            add(pieces[k], &la.features[pairs[k].first], &lb.features[pairs[k].second]);
        }
    }
    if (how == "difference" || how == "xor" || how == "union")
    {
        // Each feature less every feature of the other side whose box meets it.
        for (int side = 0; side < 2; ++side)
        {
            // A difference keeps what is left of A, so the pass over B is skipped; xor and union
            // go on to it.
            if (side == 1 && how == "difference")
            {
                break;
            }
            const vosta::Layer& mine = side == 0 ? la : lb;
            const vosta::Layer& other = side == 0 ? lb : la;
            // Turns the pairs into a list of partners for each feature of this side. The pairs
            // (0,0), (0,2) and (1,2) give A the lists {0,2} and {2}, and give B's features 0 and 2
            // the lists {0} and {0,1}, with feature 1 left empty.
            std::vector<std::vector<std::size_t>> partners(mine.features.size());
            for (const auto& pair : pairs)
            {
                partners[side == 0 ? pair.first : pair.second].push_back(side == 0 ? pair.second
                                                                                   : pair.first);
            }
            const std::vector<vosta::PolygonSet> rest = PerFeature<vosta::PolygonSet>(
                options, mine.features.size(), "overlay",
                [&](std::size_t i)
                {
                    const vosta::PolygonSet& own = mine.features[i].polygons;
                    if (own.empty())
                    {
                        return vosta::PolygonSet();
                    }
                    // All partners are cut away in one call. Without partners the set stays empty,
                    // yet the feature still goes through Difference, so it meets the same grid as
                    // its neighbours.
                    vosta::PolygonSet cut;
                    for (std::size_t j : partners[i])
                    {
                        cut.insert(cut.end(), other.features[j].polygons.begin(),
                                   other.features[j].polygons.end());
                    }
                    return Through("the difference of " + FeatureName(i),
                                   [&] {
                                       return vosta::Difference(
                                           own, cut, ValueOptions(settings, options.rule));
                                   });
                });
            for (std::size_t i = 0; i < rest.size(); ++i)
            {
                // The piece belongs to one side, so the other side is passed as null and its
                // columns become null values.
                add(rest[i], side == 0 ? &mine.features[i] : nullptr,
                    side == 1 ? &mine.features[i] : nullptr);
            }
        }
    }
    return out;
}

// Gathers the polygons of features with equal values of the --by property and unites each group.
// Without --by all features share the empty key and form one group; a layer without features gives
// no group and an empty result.
vosta::Layer Dissolve(const Options& options, const Settings& settings, const vosta::Layer& in)
{
    // Groups in the order of their first feature.
    std::vector<std::string> keys;
    std::vector<vosta::Value> values;
    std::vector<vosta::PolygonSet> groups;
    // The map only finds a group's slot by its key. The order of the result comes from the
    // vectors, since the map itself is sorted by key.
    std::map<std::string, std::size_t> index;
    for (const vosta::Feature& f : in.features)
    {
        std::string key;
        vosta::Value value;
        if (!options.by.empty())
        {
            const vosta::Value* v = f.Find(options.by);
            if (v != nullptr)
            {
                value = *v;
                // The kind is part of the key, so the number 1 and the text "1" form separate
                // groups. A key made here contains at least the colon, so features lacking the
                // property, whose key stays empty, form a group of their own.
                key = std::to_string(static_cast<int>(v->kind)) + ":" + v->ToText();
            }
        }
        const auto it = index.find(key);
        std::size_t g = 0;
        if (it == index.end())
        {
            g = groups.size();
            index[key] = g;
            keys.push_back(key);
            values.push_back(value);
            groups.emplace_back();
        }
        else
        {
            g = it->second;
        }
        groups[g].insert(groups[g].end(), f.polygons.begin(), f.polygons.end());
    }
    const std::vector<vosta::PolygonSet> united = PerFeature<vosta::PolygonSet>(
        options, groups.size(), "dissolve",
        [&](std::size_t g)
        {
            // Features without polygons still open a group. It needs no engine call and stays in
            // the result as a feature without shape, where Overlay would drop it.
            if (groups[g].empty())
            {
                return vosta::PolygonSet();
            }
            return Through(
                "dissolving group " + std::to_string(g + 1), [&]
                { return vosta::Union(groups[g], kNone, ValueOptions(settings, options.rule)); });
        });
    vosta::Layer out;
    out.srid = in.srid;
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        vosta::Feature f;
        f.polygons = united[g];
        if (!options.by.empty())
        {
            f.properties.push_back(vosta::Property{options.by, values[g]});
        }
        out.features.push_back(std::move(f));
    }
    return out;
}

// Sums the length of outer rings, holes and lines, so a hole adds to the total rather than
// reducing it.
double Perimeter(const vosta::Feature& f)
{
    double length = 0.0;
    const auto add = [&length](const std::vector<vosta::PointD>& points, bool closed)
    {
        // A closed ring of 4 points has 4 segments, the last going back to point 0 through the
        // modulo; an open line of 4 points has 3. Adding 1 to i instead of subtracting 1 from the
        // size keeps an empty list from wrapping around, so it adds nothing.
        for (std::size_t i = 0; i + 1 < points.size() + (closed ? 1 : 0); ++i)
        {
            const vosta::PointD& a = points[i];
            const vosta::PointD& b = points[(i + 1) % points.size()];
            length += std::hypot(b.x - a.x, b.y - a.y);
        }
    };
    for (const vosta::Polygon& polygon : f.polygons)
    {
        add(polygon.outer, true);
        for (const vosta::Ring& hole : polygon.holes)
        {
            add(hole, true);
        }
    }
    for (const vosta::Path& path : f.lines)
    {
        add(path, false);
    }
    return length;
}

std::string Info(const vosta::Layer& layer, const Settings& settings)
{
    std::size_t polygons = 0, holes = 0, vertices = 0, lines = 0;
    vosta::Box box;
    for (const vosta::Feature& f : layer.features)
    {
        polygons += f.polygons.size();
        for (const vosta::Polygon& p : f.polygons)
        {
            holes += p.holes.size();
        }
        vertices += vosta::VertexCount(f.polygons);
        lines += f.lines.size();
        box.Add(f.polygons);
        for (const vosta::Path& path : f.lines)
        {
            vertices += path.size();
            for (const vosta::PointD& p : path)
            {
                box.Add(p);
            }
        }
    }
    std::string out;
    if (!layer.name.empty())
    {
        out += "layer: " + layer.name + "\n";
    }
    out += "features: " + std::to_string(layer.features.size()) + "\n";
    out += "polygons: " + std::to_string(polygons) + "\n";
    // Each polygon has one outer ring, so 2 polygons with 3 holes show as "rings: 5 (3 holes)".
    out +=
        "rings: " + std::to_string(polygons + holes) + " (" + std::to_string(holes) + " holes)\n";
    if (lines > 0)
    {
        out += "lines: " + std::to_string(lines) + "\n";
    }
    out += "vertices: " + std::to_string(vertices) + "\n";
    out += box.empty ? std::string("extent: empty\n")
                     : "extent: " + vosta::FormatNumber(box.minx) + " " +
                           vosta::FormatNumber(box.miny) + ", " + vosta::FormatNumber(box.maxx) +
                           " " + vosta::FormatNumber(box.maxy) + "\n";
    // The step is the inverse of dgrid: 1000 points per unit give multiples of 0.001.
    out += "grid: " + vosta::FormatNumber(settings.dgrid) +
           " points per unit (results are multiples of " +
           vosta::FormatNumber(1.0 / settings.dgrid) + ")\n";
    if (layer.srid != 0)
    {
        out += "srid: " + std::to_string(layer.srid) + "\n";
    }
    return out;
}

}  // namespace

// A steady clock does not jump when the system time is set. Its starting point is arbitrary, so
// only differences between two calls mean anything.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Goes to the standard error so that the times do not mix with a result written to the standard
// output.
void PrintTimes(const StageTimes& times)
{
    std::fprintf(stderr, "vosta: read %.3f s, operation %.3f s, write %.3f s\n", times.read,
                 times.operation, times.write);
}

// With --each the word is not looked at here, so a missing or unsuitable one is reported by
// RunFeatureCommand.
bool IsFeatureCommand(const Options& options)
{
    return options.each || (!options.positional.empty() && IsLayerWord(options.positional[0]));
}

// A format given by name wins over the ending of the output file, and WKT is the fallback. The
// standard output, an empty path or "-", has no ending to go by.
FormatChoice OutputFormat(const Options& options)
{
    if (!options.format.empty())
    {
        return FormatByName(options.format);
    }
    FormatChoice choice;
    if (!options.output.empty() && options.output != "-" && FormatByPath(options.output, choice))
    {
        return choice;
    }
    return FormatChoice{Format::Wkt, ""};
}

// The outputs come by value because the result is appended to those already gathered, such as the
// SVG picture.
void WriteResult(const Options& options, const vosta::Layer& result, int decimals,
                 std::vector<OutputFile> outputs)
{
    const FormatChoice format = OutputFormat(options);
    const bool toFile = !options.output.empty() && options.output != "-";
    std::unique_ptr<PendingGdalFile> gdal;
    if (format.format == Format::Gdal)
    {
        if (!toFile)
        {
            throw UsageError{"the format " + format.driver + " needs -o FILE"};
        }
        gdal.reset(new PendingGdalFile(result, options.output, format.driver, options.orient));
    }
    else
    {
        outputs.push_back(
            {options.output, LayerBytes(result, format, decimals, options.orient), !toFile});
    }
    // The GDAL file is prepared before this call and committed after it, so if preparing it or
    // writing the others throws, Commit is not reached.
    WriteOutputs(outputs);
    if (gdal)
    {
        gdal->Commit();
    }
}

// Runs one feature command from its arguments to its output and returns 0; failures leave as
// UsageError or InputError. The word, the number of files and the distance are checked before any
// input is read.
int RunFeatureCommand(const Options& options)
{
    StageTimes times;
    double start = Now();
    // A copy, because the word and then the distance are taken off its front; from there on args
    // holds just the file names.
    std::vector<std::string> args = options.positional;
    if (args.empty())
    {
        throw UsageError{"no operation given"};
    }
    const std::string word = args[0];
    args.erase(args.begin());
    const OperationInfo* info = nullptr;
    double amount = 0.0;
    std::string amountText;
    // With --each all words but make-valid take a distance; without it buffer alone does.
    const bool takesAmount = options.each ? word != "make-valid" : word == "buffer";
    if (options.each || word == "buffer")
    {
        // Buffer borrows the entry of grow. For commands that use no table operation info stays
        // null, so later uses must test it or depend on takesAmount, which implies that the check
        // below has passed.
        info = FindOperation(word == "buffer" ? "grow" : word);
        if (word != "make-valid" && (info == nullptr || info->binary))
        {
            throw UsageError{
                "--each takes grow, shrink, smooth, ring, buffer or make-valid, not '" + word +
                "'"};
        }
    }
    const std::size_t files = word == "overlay" ? 2 : 1;
    if (args.size() != files + (takesAmount ? 1 : 0))
    {
        throw UsageError{"'" + word + "' takes " + (takesAmount ? "a distance and " : "") +
                         (files == 2 ? "two files" : "one file")};
    }
    if (takesAmount)
    {
        amountText = args[0];
        args.erase(args.begin());
        amount = ParseDouble(amountText, "the distance of '" + word + "'");
        // The entry borrowed from grow may allow 0, but a buffer needs a distance above 0, so the
        // word overrules the table.
        const bool zeroAllowed = info->zeroAllowed && word != "buffer";
        if (amount < 0.0 || (amount == 0.0 && !zeroAllowed) || amount > kMaxUserValue)
        {
            throw UsageError{"the distance of '" + word + "' must be " +
                             (zeroAllowed ? "0 or more" : "greater than 0") +
                             " and at most 1e15, not '" + amountText + "'"};
        }
    }
    if (files == 2 && args[0] == "-" && args[1] == "-")
    {
        throw UsageError{"only one input can be read from the standard input"};
    }
    if (!options.by.empty() && word != "dissolve")
    {
        throw UsageError{"--by belongs to dissolve"};
    }
    if (!options.how.empty() && word != "overlay")
    {
        throw UsageError{"--how belongs to overlay"};
    }

    vosta::ReadOptions read;
    // These two commands must see the invalid polygons, since judging or mending them is their
    // task.
    read.keep_invalid = word == "isvalid" || word == "make-valid";
    if (options.dgrid > 0.0)
    {
        // A coordinate plus the distance, times grid and dgrid, must stay within
        // kExplicitGridPoints; solved for the coordinate this gives the limit. With grid 10 and
        // dgrid 100 a unit is 1000 internal points, so the limit is kExplicitGridPoints / 1000
        // less the distance. A large distance can use up all the room, which the next test
        // refuses.
        read.max_abs = std::min(
            kMaxUserValue,
            kExplicitGridPoints / (static_cast<double>(options.grid) * options.dgrid) - amount);
        if (!(read.max_abs > 0.0))
        {
            throw UsageError{"--grid and --dgrid leave no room for the coordinates"};
        }
    }
    std::vector<vosta::Layer> inputs;
    for (const std::string& file : args)
    {
        inputs.push_back(ReadLayer(file, options.inputFormat, options.layer, read));
    }
    const vosta::Layer& in = inputs[0];
    // These commands would drop lines silently, so a layer holding them is refused. Buffer uses
    // lines, and the measures either count them or leave them out of an area.
    if (word != "buffer" && word != "area" && word != "length" && word != "count" && word != "info")
    {
        for (const vosta::Layer& layer : inputs)
        {
            for (std::size_t i = 0; i < layer.features.size(); ++i)
            {
                if (!layer.features[i].lines.empty())
                {
                    throw InputError{FeatureName(i) +
                                     " holds line strings, which only buffer reads"};
                }
            }
        }
    }
    std::vector<const vosta::Layer*> all;
    for (const vosta::Layer& layer : inputs)
    {
        all.push_back(&layer);
    }
    // The result can reach past the input by the distance, so that is added. The tiny lower bound
    // keeps the extent above zero when the input is empty or lies wholly at the origin.
    const double extent = std::max(LayerExtent(all) + amount, 1e-300);
    // Chosen once from all layers together: pieces cut from neighbouring features must share a
    // grid for their common edges to match. The flag on the smoothing amount counts with --each
    // alone.
    const Settings settings = ChooseSettings(
        options, amount, info != nullptr && info->amountIsSmoothAber && options.each, extent);
    const int decimals = ChooseDecimals(options.decimals, settings.dgrid);
    times.read = Now() - start;
    start = Now();

    // Measures and checks write text.
    std::string text;
    bool isText = true;
    if (word == "area" || word == "length")
    {
        for (const vosta::Feature& f : in.features)
        {
            text += vosta::FormatNumber(word == "area" ? vosta::PolygonSetArea(f.polygons)
                                                       : Perimeter(f)) +
                    "\n";
        }
    }
    else if (word == "count")
    {
        text = std::to_string(in.features.size()) + "\n";
    }
    else if (word == "info")
    {
        text = Info(in, settings);
    }
    else if (word == "isvalid")
    {
        // An invalid feature is an answer, not a failure: it becomes a line of text and the exit
        // status stays 0.
        const std::vector<Fault> faults = PerFeature<Fault>(
            options, in.features.size(), "isvalid",
            [&](std::size_t i) { return CheckPolygons(in.features[i].polygons); });
        for (std::size_t i = 0; i < faults.size(); ++i)
        {
            text += FeatureName(i) + ": ";
            text += faults[i].valid ? std::string("valid")
                                    : "invalid: " + faults[i].reason + " at (" +
                                          vosta::FormatNumber(faults[i].where.x) + " " +
                                          vosta::FormatNumber(faults[i].where.y) + ")";
            text += "\n";
        }
    }
    else
    {
        isText = false;
    }
    if (isText)
    {
        times.operation = Now() - start;
        start = Now();
        std::vector<OutputFile> outputs;
        const bool toFile = !options.output.empty() && options.output != "-";
        // The last member says that the text goes to the standard output. Text commands end in
        // this branch, so the output format and --svg play no part in them.
        outputs.push_back({options.output, text, !toFile});
        WriteOutputs(outputs);
        times.write = Now() - start;
        if (options.time)
        {
            PrintTimes(times);
        }
        return 0;
    }

    vosta::Layer result;
    // Dissolve and Overlay return a layer with its own srid, which replaces this one; the two
    // branches after them depend on it.
    result.srid = in.srid;
    if (word == "dissolve")
    {
        result = Dissolve(options, settings, in);
    }
    else if (word == "overlay")
    {
        result = Overlay(options, settings, inputs[0], inputs[1]);
    }
    else if (options.each || word == "make-valid")
    {
        const std::vector<vosta::PolygonSet> polygons = PerFeature<vosta::PolygonSet>(
            options, in.features.size(), word.c_str(),
            [&](std::size_t i)
            { return OneFeature(word, info, settings, options, amount, in.features[i]); });
        // One feature comes out for each that went in, even if its shape vanished, so positions
        // and properties still match the input.
        for (std::size_t i = 0; i < polygons.size(); ++i)
        {
            vosta::Feature f;
            f.polygons = polygons[i];
            f.properties = in.features[i].properties;
            result.features.push_back(std::move(f));
        }
    }
    else  // buffer of the whole input
    {
        // Without --each the features are pooled into one before buffering. The result is a single
        // feature without properties, since it has no single source.
        vosta::Feature whole;
        for (const vosta::Feature& f : in.features)
        {
            whole.polygons.insert(whole.polygons.end(), f.polygons.begin(), f.polygons.end());
            whole.lines.insert(whole.lines.end(), f.lines.begin(), f.lines.end());
        }
        vosta::Feature f;
        f.polygons = OneFeature(word, info, settings, options, amount, whole);
        result.features.push_back(std::move(f));
    }
    times.operation = Now() - start;
    start = Now();

    std::vector<OutputFile> outputs;
    if (!options.svg.empty())
    {
        vosta::PolygonSet a = vosta::LayerPolygons(inputs[0]);
        // Lines are drawn as rings that run along them and back.
        for (const vosta::Feature& f : inputs[0].features)
        {
            for (const vosta::Path& line : f.lines)
            {
                vosta::Polygon polygon;
                polygon.outer = line;
                // Appends the inner points in reverse: p0 p1 p2 p3 becomes p0 p1 p2 p3 p2 p1, and
                // the ring closes itself to p0. The end point is skipped so that it is not
                // doubled; a line of two points or fewer gains nothing.
                for (std::size_t i = line.size(); i-- > 1;)
                {
                    if (i + 1 < line.size())
                    {
                        polygon.outer.push_back(line[i]);
                    }
                }
                a.push_back(std::move(polygon));
            }
        }
        vosta::PolygonSet b = inputs.size() > 1 ? vosta::LayerPolygons(inputs[1]) : kNone;
        const vosta::PolygonSet r = vosta::LayerPolygons(result);
        // Holds pointers to a, b and r, so these must live until WriteSvg has returned. A null b
        // means that there is no second input.
        vosta::SvgLayers layers;
        layers.a = &a;
        layers.b = inputs.size() > 1 ? &b : nullptr;
        layers.result = &r;
        layers.a_label = (inputs.size() > 1 ? "A: " : "input: ") + ShownName(args[0]);
        if (inputs.size() > 1)
        {
            layers.b_label = "B: " + ShownName(args[1]);
        }
        std::string title = "vosta " + std::string(options.each ? "--each " : "") + word +
                            (amountText.empty() ? "" : " " + amountText);
        if (!options.by.empty())
        {
            title += " --by " + options.by;
        }
        if (word == "overlay")
        {
            title += " --how " + (options.how.empty() ? std::string("intersection") : options.how);
        }
        // Cuts off the 6 characters of "vosta ", so "vosta buffer 5" gives "result: buffer 5".
        // This must happen before the file names are added to the title.
        layers.result_label = "result: " + title.substr(6);
        for (const std::string& file : args)
        {
            title += " " + ShownName(file);
        }
        layers.title = title;
        outputs.push_back({options.svg, vosta::WriteSvg(layers), false});
    }
    // The picture and the result are handed over together, so neither is written before both have
    // been built.
    WriteResult(options, result, decimals, outputs);
    times.write = Now() - start;
    if (options.time)
    {
        PrintTimes(times);
    }
    return 0;
}

}  // namespace vosta::tool
