/*
 * Moves layers between vector files and memory through GDAL; without GDAL the same functions are
 * stubs that give empty answers or throw. Reading opens a dataset, picks a layer and walks its
 * features: geometries are exported as WKB and parsed by ReadWkb, fields become properties by
 * type. Writing goes the other way in a fixed order: dataset, layer, fields, features, close.
 * Small owner structs free GDAL handles when an exception leaves a function early, and Fail turns
 * GDAL's last error into a FormatError. That error state outlives a call, so it is cleared at
 * chosen points.
 */
#include "ogr.h"

#ifdef VOSTA_HAVE_GDAL

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "wkb.h"

namespace vosta
{

namespace
{

// Must run before a driver is looked up or a file opened. call_once makes threads that arrive
// together wait for one registration.
void Register()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       GDALAllRegister();
                       // The quiet handler stops GDAL from printing but still lets it record the
                       // last error, which Fail and the end of WriteOgr read.
                       CPLSetErrorHandler(CPLQuietErrorHandler);
                   });
}

// Throws what, followed by GDAL's last message when there is one. Line and column are 0 because
// the fault has no place in a text.
[[noreturn]] void Fail(const std::string& what)
{
    const char* gdal = CPLGetLastErrorMsg();
    std::string message = what;
    if (gdal != nullptr && gdal[0] != '\0')
    {
        message += ": " + std::string(gdal);
    }
    // The message was copied above because the reset clears GDAL's buffer. Without the reset, a
    // later Fail could append this old text to an unrelated fault.
    CPLErrorReset();
    throw FormatError(message, 0, 0);
}

/// Closes a dataset when it goes.
struct Dataset
{
    GDALDatasetH handle = nullptr;
    ~Dataset()
    {
        if (handle != nullptr)
        {
            GDALClose(handle);
        }
    }
};

// Owns a feature from OGR_L_GetNextFeature or OGR_F_Create, which the caller must destroy.
// Declared inside a loop, it frees the feature at the end of the round, also after break or an
// exception.
struct OwnedFeature
{
    OGRFeatureH handle = nullptr;
    ~OwnedFeature()
    {
        if (handle != nullptr)
        {
            OGR_F_Destroy(handle);
        }
    }
};

// Owns a geometry that belongs to no feature. One from OGR_F_GetGeometryRef stays its feature's
// and must not be put here, or it would be destroyed twice.
struct OwnedGeometry
{
    OGRGeometryH handle = nullptr;
    ~OwnedGeometry()
    {
        if (handle != nullptr)
        {
            OGR_G_DestroyGeometry(handle);
        }
    }
};

// Gives the lower-case extension without the dot: "out/Roads.GPKG" gives "gpkg". A dot before the
// last slash belongs to a directory, so "data.v2/roads" gives an empty string.
std::string Extension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    {
        return "";
    }
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext;
}

// Appends the polygons and lines of geometry to feature by way of WKB. The geometry stays the
// caller's. Faults leave without the feature's number, which ReadDataset adds.
void ReadGeometry(OGRGeometryH geometry, Feature& feature, const ReadOptions& options)
{
    OwnedGeometry linear;
    if (OGR_G_HasCurveGeometry(geometry, TRUE))
    {
        linear.handle = OGR_G_GetLinearGeometry(geometry, 0, nullptr);
        if (linear.handle == nullptr)
        {
            Fail("a curve could not be turned into lines");
        }
        // From here geometry points at the linear copy, which linear keeps alive until the
        // function returns.
        geometry = linear.handle;
    }
    const int size = OGR_G_WkbSize(geometry);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (OGR_G_ExportToIsoWkb(geometry, wkbNDR, reinterpret_cast<unsigned char*>(&bytes[0])) !=
        OGRERR_NONE)
    {
        Fail("a geometry could not be exported");
    }
    Layer parsed = ReadWkb(bytes, options);
    // However many features ReadWkb makes of the bytes, their parts join the one feature, so a row
    // of the layer stays one feature.
    for (Feature& part : parsed.features)
    {
        for (Polygon& p : part.polygons)
        {
            feature.polygons.push_back(std::move(p));
        }
        for (Path& l : part.lines)
        {
            feature.lines.push_back(std::move(l));
        }
    }
}

// Here shown is the name used in messages; it differs from path when the bytes sit in memory under
// an internal name. The dataset is declared before the loop's features, so it closes after they
// are destroyed.
Layer ReadDataset(const std::string& path, const std::string& layer_name,
                  const ReadOptions& options, const std::string& shown)
{
    Register();
    Dataset dataset;
    dataset.handle =
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (dataset.handle == nullptr)
    {
        Fail(shown + ": not a vector file that GDAL can read");
    }
    OGRLayerH layer = nullptr;
    if (layer_name.empty())
    {
        if (GDALDatasetGetLayerCount(dataset.handle) < 1)
        {
            Fail(shown + ": the file holds no layer");
        }
        layer = GDALDatasetGetLayer(dataset.handle, 0);
    }
    else
    {
        layer = GDALDatasetGetLayerByName(dataset.handle, layer_name.c_str());
        if (layer == nullptr)
        {
            std::string names;
            for (int i = 0; i < GDALDatasetGetLayerCount(dataset.handle); ++i)
            {
                names += (i == 0 ? "" : ", ") +
                         std::string(OGR_L_GetName(GDALDatasetGetLayer(dataset.handle, i)));
            }
            // The message below is complete without GDAL's text, so an error left by the lookup is
            // dropped instead of waiting for a later Fail.
            CPLErrorReset();
            throw FormatError(
                shown + ": no layer named '" + layer_name + "' (layers: " + names + ")", 0, 0);
        }
    }
    Layer result;
    result.name = OGR_L_GetName(layer);
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer);
    if (srs != nullptr)
    {
        // A null key asks for the authority of the whole reference system. Other authorities leave
        // srid unset, since their codes are not EPSG numbers.
        const char* authority = OSRGetAuthorityName(srs, nullptr);
        const char* code = OSRGetAuthorityCode(srs, nullptr);
        if (authority != nullptr && code != nullptr && std::strcmp(authority, "EPSG") == 0)
        {
            result.srid = std::atoi(code);
        }
    }
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int fields = OGR_FD_GetFieldCount(definition);
    OGR_L_ResetReading(layer);
    for (;;)
    {
        OwnedFeature f;
        f.handle = OGR_L_GetNextFeature(layer);
        if (f.handle == nullptr)
        {
            break;
        }
        Feature feature;
        OGRGeometryH geometry = OGR_F_GetGeometryRef(f.handle);
        // A feature with a missing or empty geometry is kept, with its properties alone.
        if (geometry != nullptr && !OGR_G_IsEmpty(geometry))
        {
            try
            {
                ReadGeometry(geometry, feature, options);
            }
            catch (const FormatError& error)
            {
                // The feature joins result at the end of the round, so size() + 1 is its number
                // counted from 1: with two stored, the fault is in feature 3.
                throw FormatError(shown + ": feature " +
                                      std::to_string(result.features.size() + 1) + ": " +
                                      error.Message(),
                                  0, 0);
            }
        }
        for (int i = 0; i < fields; ++i)
        {
            OGRFieldDefnH field = OGR_FD_GetFieldDefn(definition, i);
            Property property;
            property.name = OGR_Fld_GetNameRef(field);
            if (!OGR_F_IsFieldSetAndNotNull(f.handle, i))
            {
                // An unset or null field still gives a property with its name and default value,
                // so the features list the same fields in the same order.
                feature.properties.push_back(property);
                continue;
            }
            switch (OGR_Fld_GetType(field))
            {
                case OFTInteger:
                    property.value =
                        OGR_Fld_GetSubType(field) == OFSTBoolean
                            ? Value::MakeBool(OGR_F_GetFieldAsInteger(f.handle, i) != 0)
                            : Value::MakeInteger(OGR_F_GetFieldAsInteger(f.handle, i));
                    break;
                case OFTInteger64:
                    property.value = Value::MakeInteger(OGR_F_GetFieldAsInteger64(f.handle, i));
                    break;
                case OFTReal:
                    property.value = Value::MakeReal(OGR_F_GetFieldAsDouble(f.handle, i));
                    break;
                default:
                    property.value = Value::MakeString(OGR_F_GetFieldAsString(f.handle, i));
                    break;
            }
            feature.properties.push_back(property);
        }
        result.features.push_back(std::move(feature));
    }
    if (options.report != nullptr)
    {
        // Set after the loop because ReadWkb is handed the same options, and so the same report,
        // for the geometries.
        options.report->srid = result.srid;
    }
    return result;
}

/// The OGR field type that holds every value of the property name.
void FieldType(const Layer& layer, const std::string& name, OGRFieldType& type,
               OGRFieldSubType& subtype)
{
    // A flag stays true until a value breaks it; missing and null values break none. Integers 1
    // and 2 give OFTInteger64, 1 and 2.5 give OFTReal, but true and 1 give OFTString. The flag any
    // catches a property that is null throughout: its other flags are all still true, yet it
    // becomes a string field.
    bool any = false, allBool = true, allInteger = true, allNumber = true;
    for (const Feature& f : layer.features)
    {
        const Value* v = f.Find(name);
        if (v == nullptr || v->kind == Value::Kind::Null)
        {
            continue;
        }
        any = true;
        allBool = allBool && v->kind == Value::Kind::Bool;
        allInteger = allInteger && v->kind == Value::Kind::Integer;
        allNumber = allNumber && (v->kind == Value::Kind::Integer || v->kind == Value::Kind::Real);
    }
    subtype = OFSTNone;
    if (any && allBool)
    {
        type = OFTInteger;
        subtype = OFSTBoolean;
    }
    else if (any && allInteger)
    {
        type = OFTInteger64;
    }
    else if (any && allNumber)
    {
        type = OFTReal;
    }
    else
    {
        type = OFTString;
    }
}

}  // namespace

bool OgrAvailable()
{
    return true;
}

std::string OgrVersion()
{
    return GDALVersionInfo("RELEASE_NAME");
}

// Returns the first driver, in GDAL's registration order, that handles vectors, can create files
// and lists the extension.
std::string OgrDriverForPath(const std::string& path)
{
    const std::string ext = Extension(path);
    if (ext.empty())
    {
        return "";
    }
    Register();
    for (int i = 0; i < GDALGetDriverCount(); ++i)
    {
        GDALDriverH driver = GDALGetDriver(i);
        if (GDALGetMetadataItem(driver, GDAL_DCAP_VECTOR, nullptr) == nullptr ||
            GDALGetMetadataItem(driver, GDAL_DCAP_CREATE, nullptr) == nullptr)
        {
            continue;
        }
        const char* extensions = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSIONS, nullptr);
        if (extensions == nullptr)
        {
            extensions = GDALGetMetadataItem(driver, GDAL_DMD_EXTENSION, nullptr);
        }
        if (extensions == nullptr)
        {
            continue;
        }
        // The added spaces make the search match whole words: in " shp dbf " the extension "shp"
        // is found, "sh" is not.
        const std::string list = std::string(" ") + extensions + " ";
        if (list.find(" " + ext + " ") != std::string::npos)
        {
            return GDALGetDriverShortName(driver);
        }
    }
    return "";
}

bool OgrIsVectorDriver(const std::string& name)
{
    Register();
    GDALDriverH driver = GDALGetDriverByName(name.c_str());
    return driver != nullptr && GDALGetMetadataItem(driver, GDAL_DCAP_VECTOR, nullptr) != nullptr &&
           GDALGetMetadataItem(driver, GDAL_DCAP_CREATE, nullptr) != nullptr;
}

Layer ReadOgr(const std::string& path, const std::string& layer_name, const ReadOptions& options)
{
    return ReadDataset(path, layer_name, options, path);
}

// GDAL opens files by name, so the bytes get a name in its in-memory file system and then pass
// through ReadDataset. They are not copied: bytes must stay alive and unchanged until the call
// returns.
Layer ReadOgrBytes(const std::string& bytes, const std::string& layer_name,
                   const ReadOptions& options)
{
    Register();
    // The atomic counter gives calls running at the same time different names.
    static std::atomic<int> counter{0};
    const std::string name = "/vsimem/vosta_input_" + std::to_string(++counter);
    // FALSE leaves the buffer owned by bytes, so GDAL does not free it. The const_cast serves the
    // signature; the dataset is opened read-only.
    VSILFILE* file = VSIFileFromMemBuffer(name.c_str(),
                                          reinterpret_cast<GByte*>(const_cast<char*>(bytes.data())),
                                          static_cast<vsi_l_offset>(bytes.size()), FALSE);
    if (file == nullptr)
    {
        Fail("<stdin>: cannot be read");
    }
    VSIFCloseL(file);
    // Removes the name on return or exception. ReadDataset has closed its dataset by then.
    struct Unlink
    {
        std::string name;
        ~Unlink() { VSIUnlink(name.c_str()); }
    } unlink{name};
    return ReadDataset(name, layer_name, options, "<stdin>");
}

// Fields are created before features, since a feature is built from the layer's field definitions.
// An exception midway closes the dataset but does not delete what was written.
void WriteOgr(const Layer& layer, const std::string& path, const std::string& driver_name,
              const std::string& layer_name)
{
    Register();
    // The check after GDALClose looks at GDAL's last error, so one from before this call must be
    // gone.
    CPLErrorReset();
    GDALDriverH driver = GDALGetDriverByName(driver_name.c_str());
    if (driver == nullptr)
    {
        throw FormatError("no GDAL driver named '" + driver_name + "'", 0, 0);
    }
    Dataset dataset;
    dataset.handle = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (dataset.handle == nullptr)
    {
        Fail(path + ": cannot create");
    }
    bool polygons = false, lines = false;
    for (const Feature& f : layer.features)
    {
        polygons = polygons || !f.polygons.empty();
        lines = lines || !f.lines.empty();
    }
    // Polygons and lines together need wkbUnknown, which admits both. A layer without geometries
    // falls to wkbMultiPolygon.
    const OGRwkbGeometryType type =
        lines ? (polygons ? wkbUnknown : wkbMultiLineString) : wkbMultiPolygon;
    OGRSpatialReferenceH srs = nullptr;
    if (layer.srid != 0)
    {
        srs = OSRNewSpatialReference(nullptr);
        if (OSRImportFromEPSG(srs, layer.srid) != OGRERR_NONE)
        {
            // A code that GDAL cannot import gives a layer without a reference system, not a
            // fault. Clearing the error keeps the final check from failing over it.
            OSRDestroySpatialReference(srs);
            srs = nullptr;
            CPLErrorReset();
        }
    }
    // The argument goes before the layer's own name, then the file's: "out/roads.gpkg" gives
    // "roads". The test dot > 0 keeps ".gpkg" whole instead of leaving an empty name.
    std::string name = layer_name.empty() ? layer.name : layer_name;
    if (name.empty())
    {
        const std::size_t slash = path.rfind('/');
        name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
        {
            name = name.substr(0, dot);
        }
    }
    // Features stay in the order given: a FlatGeobuf index would sort them along a curve.
    char** layerOptions = nullptr;
    if (driver_name == "FlatGeobuf")
    {
        layerOptions = CSLSetNameValue(layerOptions, "SPATIAL_INDEX", "NO");
    }
    OGRLayerH out = GDALDatasetCreateLayer(dataset.handle, name.c_str(), srs, type, layerOptions);
    CSLDestroy(layerOptions);
    if (srs != nullptr)
    {
        // Drops the reference made by OSRNewSpatialReference, before the layer is tested so that a
        // failure frees it too.
        OSRRelease(srs);
    }
    if (out == nullptr)
    {
        Fail(path + ": cannot create the layer '" + name + "'");
    }
    // Features may carry different properties, so the fields are the union of their names in order
    // of first appearance. The position in names serves as the field index below.
    std::vector<std::string> names;
    for (const Feature& f : layer.features)
    {
        for (const Property& p : f.properties)
        {
            if (std::find(names.begin(), names.end(), p.name) == names.end())
            {
                names.push_back(p.name);
            }
        }
    }
    for (const std::string& field : names)
    {
        OGRFieldType fieldType;
        OGRFieldSubType subtype;
        FieldType(layer, field, fieldType, subtype);
        OGRFieldDefnH definition = OGR_Fld_Create(field.c_str(), fieldType);
        OGR_Fld_SetSubType(definition, subtype);
        // TRUE lets the driver adapt a field that it cannot hold exactly. The layer keeps its own
        // copy, so the definition is destroyed before the error is tested.
        const OGRErr error = OGR_L_CreateField(out, definition, TRUE);
        OGR_Fld_Destroy(definition);
        if (error != OGRERR_NONE)
        {
            Fail(path + ": cannot create the field '" + field + "'");
        }
    }
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(out);
    for (const Feature& f : layer.features)
    {
        OwnedFeature feature;
        feature.handle = OGR_F_Create(definition);
        for (const Property& p : f.properties)
        {
            // Fields were created in the order of names; a driver may have changed a name (a
            // Shapefile keeps 10 letters), never the order.
            const int i =
                static_cast<int>(std::find(names.begin(), names.end(), p.name) - names.begin());
            // The setters convert to the field's type: integer 1 in an OFTReal field is stored as
            // 1.0. A name repeated within a feature reaches the same index, so its last value
            // stays.
            switch (p.value.kind)
            {
                case Value::Kind::Null:
                    OGR_F_SetFieldNull(feature.handle, i);
                    break;
                case Value::Kind::Bool:
                    OGR_F_SetFieldInteger(feature.handle, i, p.value.boolean ? 1 : 0);
                    break;
                case Value::Kind::Integer:
                    OGR_F_SetFieldInteger64(feature.handle, i, p.value.integer);
                    break;
                case Value::Kind::Real:
                    OGR_F_SetFieldDouble(feature.handle, i, p.value.real);
                    break;
                case Value::Kind::String:
                case Value::Kind::Json:
                    OGR_F_SetFieldString(feature.handle, i, p.value.text.c_str());
                    break;
            }
        }
        if (!f.polygons.empty() || !f.lines.empty())
        {
            const std::string bytes = WriteWkb(f);
            OwnedGeometry geometry;
            if (OGR_G_CreateFromWkb(bytes.data(), nullptr, &geometry.handle,
                                    static_cast<int>(bytes.size())) != OGRERR_NONE)
            {
                Fail(path + ": a geometry could not be built");
            }
            // Wraps a lone polygon or line so that it matches the layer's type. The call consumes
            // its argument and returns the handle to use from then on. Mixed layers keep the
            // geometry as built.
            if (type == wkbMultiPolygon)
            {
                geometry.handle = OGR_G_ForceToMultiPolygon(geometry.handle);
            }
            else if (type == wkbMultiLineString)
            {
                geometry.handle = OGR_G_ForceToMultiLineString(geometry.handle);
            }
            OGR_F_SetGeometryDirectly(feature.handle, geometry.handle);
            // The feature owns the geometry now; without this line both would destroy it.
            geometry.handle = nullptr;
        }
        if (OGR_L_CreateFeature(out, feature.handle) != OGRERR_NONE)
        {
            Fail(path + ": cannot write a feature");
        }
    }
    // Taken from its owner first, so that a throw below does not close it twice. Drivers may write
    // buffered data only on closing, and the error state then shows whether that failed; warnings
    // pass.
    GDALDatasetH handle = dataset.handle;
    dataset.handle = nullptr;
    GDALClose(handle);
    if (CPLGetLastErrorType() >= CE_Failure)
    {
        Fail(path + ": cannot write");
    }
}

}  // namespace vosta

#else  // without GDAL

namespace vosta
{

namespace
{

// Shared by the stubs that read and write. As it does not return, those declared to give a Layer
// need no return statement.
[[noreturn]] void Missing()
{
    throw FormatError("this build of vosta has no GDAL: only WKT, WKB and GeoJSON files", 0, 0);
}

}  // namespace

bool OgrAvailable()
{
    return false;
}

std::string OgrVersion()
{
    return "";
}

std::string OgrDriverForPath(const std::string&)
{
    return "";
}

bool OgrIsVectorDriver(const std::string&)
{
    return false;
}

Layer ReadOgr(const std::string&, const std::string&, const ReadOptions&)
{
    Missing();
}

Layer ReadOgrBytes(const std::string&, const std::string&, const ReadOptions&)
{
    Missing();
}

void WriteOgr(const Layer&, const std::string&, const std::string&, const std::string&)
{
    Missing();
}

}  // namespace vosta

#endif
