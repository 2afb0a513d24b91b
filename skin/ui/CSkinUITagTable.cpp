/*
 * Holds the UI tags of a skin with the handlers that run for them in the two passes. The pre-parse
 * handlers made here build no widgets; they record in the model factory the ids that the
 * attributes refer to. The constructor defines the rows first and then passes the table to
 * RegisterUIElements and GatherImagesInPreParse, because SetParseHandlers and AddPreParseStep
 * change only rows that exist. Row order is the order of the Define calls.
 */
#include "skin/ui/CSkinUITagTable.h"

#include "skin/ui/CSkinImageSet.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/UIElementRegistrations.h"

#include "foundation/containers/INamedAttributes.h"
#include "skin/model/CSkinModelFactory.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;

// The drag and drop lists: sources, targets and, with a target, "alive" and
// the dropped file strings.
void RecordDragAndDrop(CSkinModelFactory& factory, const Attributes& attributes)
{
    factory.ExposeObjects(attributes.GetValue("drag_source_ids"), nullptr);
    const char* targets = attributes.GetValue("drop_target_ids");
    factory.ExposeObjects(targets, nullptr);
    // An empty "drop_target_ids" still counts as present. Without the attribute, "alive" and the
    // two dropped file lists are not recorded, even when those lists are given.
    if (targets != nullptr)
    {
        factory.GetReferencedIds()->ExposeObject("alive");
        factory.ExposeObjects(attributes.GetValue("dropped_file_name_string_ids"), nullptr);
        factory.ExposeObjects(attributes.GetValue("dropped_file_path_string_ids"), nullptr);
    }
}

// Makes a pre-parse handler that references the id in each named attribute. The names are copied
// into strings because the array behind an initializer_list does not last beyond the call, while
// the handler lives on in the table. The handler returns true whatever the attributes hold.
CSkinUITagTable::Start Singles(std::initializer_list<const char*> names, bool dragAndDrop)
{
    std::vector<std::string> kept(names.begin(), names.end());
    return [kept, dragAndDrop](CSkinUIElementsHandler& handler, Attributes& attributes)
    {
        CSkinModelFactory& factory = handler.GetModelFactory();
        for (const std::string& name : kept)
            factory.ReferenceAttributeId(attributes, name.c_str());
        if (dragAndDrop)
            RecordDragAndDrop(factory, attributes);
        return true;
    };
}

// Makes a handler that exposes the objects of "requires" twice, the second time into the
// script-exposed ids. dragAndDrop adds the drag and drop lists, as it does in Singles.
CSkinUITagTable::Start Requires(bool dragAndDrop)
{
    return [dragAndDrop](CSkinUIElementsHandler& handler, Attributes& attributes)
    {
        CSkinModelFactory& factory = handler.GetModelFactory();
        const char* required = attributes.GetValue("requires");
        factory.ExposeObjects(required, nullptr);
        factory.ExposeObjects(required, factory.GetScriptExposedIds());
        if (dragAndDrop)
            RecordDragAndDrop(factory, attributes);
        return true;
    };
}

bool PreParseView3D(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    const char* id = attributes.GetValue("id");
    // With the id "cam" and "persistent_viewpoint" true, six ids from "cam.transform.tx" to
    // "cam.transform.rz" are exposed. Without an id the suffixes would have no object to belong
    // to, so none are exposed.
    if (id != nullptr && *id != '\0' && attributes.IsTrue("persistent_viewpoint"))
    {
        for (const char* suffix : {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx",
                                   ".transform.ry", ".transform.rz"})
            factory.GetReferencedIds()->ExposeObject((std::string(id) + suffix).c_str());
    }
    RecordDragAndDrop(factory, attributes);
    return true;
}

bool PreParseMenuItem(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    // The handler is made and run on the spot. Its result can be dropped because a handler from
    // Singles returns true.
    Singles({"action_id", "action", "right_click_action_id"}, true)(handler, attributes);
    handler.GetModelFactory().ReferenceAttributeId(attributes, "checked_param_id");
    return true;
}
} // namespace

CSkinUITagTable::CSkinUITagTable()
{
    // These handlers are shared between rows. Define takes its handler by value, so each row holds
    // a copy of its own, and a step added to one tag does not reach the others.
    const Start dragAndDrop = Singles({}, true);
    const Start param = Singles({"param_id"}, true);
    const Start xyz = Singles({"x_param_id", "y_param_id", "z_param_id"}, true);
    const Start string = Singles({"string_id"}, true);
    const Start actions = Singles({"action_id", "action", "right_click_action_id"}, true);
    const Start curve = Singles({"curve_id"}, true);
    const Start xyCurves = Singles({"x_curve_id", "y_curve_id"}, true);
    const Start surface = Singles({"surface_id"}, true);
    const Start grid = Singles({"x_param_info_id", "y_param_info_id", "z_param_info_id"}, true);
    const Start paramInfo = Singles({"param_info_id"}, true);

    // A null handler becomes an empty function: the tag has a row and can be given parse handlers,
    // but Define gives it no pre-parse work.
    Define("LOAD_FONT", nullptr);
    Define("COLUMN", nullptr);
    Define("ROW", nullptr);
    Define("CELL", nullptr);
    Define("LAYER_STACK", nullptr);
    Define("TABLE", nullptr);
    Define("TABLE_ROW", nullptr);
    Define("IMAGE_GROUP_BOX", dragAndDrop);
    Define("WINDOW", dragAndDrop);
    Define("WIDGET", dragAndDrop);
    Define("CANVAS", Requires(true));
    Define("SKML_WINDOW", dragAndDrop);
    Define("SKML_WIDGET", dragAndDrop);
    Define("svg", dragAndDrop);
    Define("TEXT", string);
    Define("TEXT_FIELD", string);
    Define("TEXT_EDIT_BOX", string);
    Define("IMAGE", dragAndDrop);
    Define("IMAGE_PARAM_BUTTON", param);
    Define("IMAGE_PARAM_TOGGLE_SWITCH", param);
    Define("INVISIBLE_PARAM_TOGGLE_SWITCH", param);
    Define("IMAGE_PARAM_SLIDER", param);
    Define("INVISIBLE_PARAM_SLIDER", param);
    Define("IMAGE_PARAM_METER", param);
    Define("IMAGE_PARAM_LINEAR_METER", param);
    Define("IMAGE_PARAM_KNOB", param);
    Define("INVISIBLE_PARAM_KNOB", param);
    Define("IMAGE_PARAM_MENU_BUTTON", param);
    Define("INVISIBLE_PARAM_MENU_BUTTON", param);
    Define("XYZ_PARAM_SCRATCH_PAD", xyz);
    Define("XYZ_IMAGE_PARAM_JOYSTICK", xyz);
    Define("XYZ_PARAM_CLICK_PAD", xyz);
    Define("XY_PARAM_PAD", xyz);
    Define("XY_ZOOM_SELECT_PAD", Singles({"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id",
                                          "x_offset_param_id", "y_offset_param_id"},
                                         true));
    Define("PARAM_TEXT", param);
    Define("PARAM_TEXT_EDIT_BOX", param);
    Define("INVISIBLE_PARAM_BUTTON", param);
    Define("PARAM_TEXT_CONTROL", param);
    Define("PARAM_TOOLTIP", param);
    Define("TOOLTIP", string);
    Define("RULER", paramInfo);
    Define("COLOR_SCALE", paramInfo);
    Define("GRID", grid);
    Define("CURVE_GRAPH", curve);
    Define("XY_CURVES_GRAPH", xyCurves);
    Define("CURVE_GRID", curve);
    Define("CURVE_XSCALE", curve);
    Define("CURVE_YSCALE", curve);
    Define("CURVE_OVER_TIME_COLOR_MAP", curve);
    Define("SURFACE_COLORMAP_2DPLOT", surface);
    Define("IMAGE_ACTION_BUTTON", actions);
    Define("INVISIBLE_ACTION_BUTTON", actions);
    Define("POPUP_MENU", nullptr);
    Define("MENU_ITEM", &PreParseMenuItem);
    Define("MENU_SEPARATOR", nullptr);
    // false leaves out the drag and drop lists, so only the two file string ids are referenced.
    Define("FILE_SELECT_MENU", Singles({"file_path_string_id", "file_name_string_id"}, false));
    Define("VIEW_3D", &PreParseView3D);
    Define("XY_CURVES_3D", xyCurves);
    Define("COLOR_SURFACE_3D", surface);
    Define("GRID_3D", grid);
    Define("GL_OBJECT_3D", Requires(false));
    Define("COLLECTION", nullptr);
    Define("FOREACH", nullptr);
    Define("SYSTEM_PARAM_CHECKBOX", param);
    Define("SYSTEM_PARAM_DROPDOWN_LIST", param);
    Define("SYSTEM_ACTION_BUTTON", actions);

    // Has to come after the last Define: for a tag without a row SetParseHandlers stores nothing
    // and returns false.
    RegisterUIElements(*this);
    GatherImagesInPreParse(*this);
}

// Appends a row whose start and end stay empty until SetParseHandlers fills them. Duplicates are
// not checked, and the lookups below stop at the first match, so a second row for the same tag
// would be out of their reach.
void CSkinUITagTable::Define(const char* tag, Start preParse)
{
    m_rows.push_back({tag, std::move(preParse), nullptr, nullptr});
}

// Tags are compared exactly, case included: "svg" has a row and "SVG" has none. tag must not be
// null, since it is compared with a std::string. A second call for the same tag replaces the
// handlers of the first.
bool CSkinUITagTable::SetParseHandlers(const char* tag, Start start, End end)
{
    auto row = std::find_if(m_rows.begin(), m_rows.end(), [tag](const Row& r) { return r.tag == tag; });
    if (row == m_rows.end())
        return false;
    row->start = std::move(start);
    row->end = std::move(end);
    return true;
}

bool CSkinUITagTable::AddPreParseStep(const char* tag, Start step)
{
    auto row = std::find_if(m_rows.begin(), m_rows.end(), [tag](const Row& r) { return r.tag == tag; });
    if (row == m_rows.end())
        return false;
    // The old handler moves into the new one, so repeated calls form a chain: after adding A and
    // then B, the tag's own handler runs first, then A, then B.
    row->preParse = [first = std::move(row->preParse),
                     step = std::move(step)](CSkinUIElementsHandler& handler, Attributes& attributes)
    {
        // An empty old handler counts as true, so a row defined with a null handler takes its
        // result from the step alone.
        const bool result = !first || first(handler, attributes);
        // step stands left of && so that it runs even after first has returned false; false from
        // first and true from step give false.
        return step(handler, attributes) && result;
    };
    return true;
}

// Returns null for an unknown or null tag; the test in the lambda keeps a null from being compared
// with a std::string. The result points into m_rows, so it must not be used after this table is
// gone.
const CSkinUITagTable::Row* CSkinUITagTable::Find(const char* tag) const
{
    const auto row = std::find_if(m_rows.begin(), m_rows.end(),
                                  [tag](const Row& r) { return tag != nullptr && r.tag == tag; });
    return row != m_rows.end() ? &*row : nullptr;
}
} // namespace Orvik::AppEngine
