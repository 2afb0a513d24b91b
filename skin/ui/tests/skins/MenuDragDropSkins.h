#pragma once

// Test skins of menus, drags and file drops, shared by the suites that
// check them with fake and with real application services. Each reads the
// skin variable "DATA_FOLDER" (a folder the test fills) and lays its widgets
// out at known points of the skin.
namespace Orvik::AppEngine::Testing
{
// "menu.Popup" shows a menu with a submenu "Edit" holding "Copy" (checked by
// "checked"), a separator and a submenu "Files": the ".wav" files of the data
// folder, then the item "Own item". Choosing a file writes "file_path",
// "file_name" and "root_index"; "files.Refresh" scans again.
inline constexpr const char* kMenuTestSkin =
    "<SKIN width=\"200\" height=\"100\"><EXPOSED_OBJECTS object_ids=\"menu.Popup;menu.item_selected;"
    "files.Refresh;files.selected_file_index\"/>"
    "<STRING id=\"file_path\"/><STRING id=\"file_name\"/>"
    "<PARAM id=\"root_index\" type=\"integer\" min=\"-1\" max=\"10\" default=\"-1\"/>"
    "<PARAM id=\"checked\" type=\"integer\" max=\"1\"/><PARAM id=\"value\" max=\"100\"/>"
    "<ACTION id=\"copy\" type=\"CopyObject\" object_id=\"value\" name=\"Copy\"/>"
    "<POPUP_MENU id=\"menu\" name=\"Menu\"><MENU_ITEM name=\"Edit\"><MENU_ITEM action_id=\"copy\" "
    "checked_param_id=\"checked\"/></MENU_ITEM><MENU_SEPARATOR/>"
    "<FILE_SELECT_MENU id=\"files\" name=\"Files\" directories=\"$DATA_FOLDER$\" file_types=\"*.wav\" "
    "root_path=\"$DATA_FOLDER$\" file_path_string_id=\"file_path\" file_name_string_id=\"file_name\" "
    "root_path_index_param_id=\"root_index\"><MENU_ITEM name=\"Own item\"/></FILE_SELECT_MENU>"
    "</POPUP_MENU></SKIN>";

// Three 40 x 20 texts in a row at the skin's top left (drop targets are
// hit only where the widget is mouse-sensitive): "from" at (0, 0)
// drags "source" (default 5) as the applicative type "value"; "to" at
// (40, 0) takes "value" drops into "target"; "other" at (80, 0) takes only
// the type "other" into "text".
inline constexpr const char* kDragDropTestSkin =
    "<SKIN width=\"200\" height=\"100\"><EXPOSED_OBJECTS object_ids=\"to.dropped;to.dropping;"
    "to.drop_operation\"/><PARAM id=\"source\" max=\"100\" default=\"5\"/><PARAM id=\"target\" max=\"100\"/>"
    "<STRING id=\"text\"/><ROW h_position=\"0\" v_position=\"0\">"
    "<TEXT id=\"from\" value=\"from\" width=\"40\" height=\"20\" drag_source_ids=\"source\" "
    "drag_applicative_types=\"value\"/>"
    "<TEXT id=\"to\" value=\"to\" width=\"40\" height=\"20\" mouse_sensitive=\"true\" "
    "drop_target_ids=\"target\" "
    "drop_applicative_types=\"value\"/>"
    "<TEXT id=\"other\" value=\"other\" width=\"40\" height=\"20\" mouse_sensitive=\"true\" "
    "drop_target_ids=\"text\" "
    "drop_applicative_types=\"other\"/></ROW></SKIN>";

// A 100 x 40 text at the skin's top left takes dropped ".wav" files as paths
// into "loaded", writing the path below the data folder into "dropped_path"
// and the name into "dropped_name".
inline constexpr const char* kFileDropTestSkin =
    "<SKIN width=\"200\" height=\"100\"><STRING id=\"loaded\"/><STRING id=\"dropped_path\"/>"
    "<STRING id=\"dropped_name\"/><ROW h_position=\"0\" v_position=\"0\">"
    "<TEXT id=\"drop\" value=\"drop\" width=\"100\" height=\"40\" mouse_sensitive=\"true\" "
    "drop_target_ids=\"loaded\" drop_applicative_types=\"system::filepath\" drop_file_types=\"*.wav\" "
    "dropped_file_path_string_ids=\"dropped_path\" dropped_file_name_string_ids=\"dropped_name\" "
    "dropped_file_root_paths=\"$DATA_FOLDER$\"/></ROW></SKIN>";
} // namespace Orvik::AppEngine::Testing
