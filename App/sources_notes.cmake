# Sources of the note area: its records and actions, the section editor and its HTML format.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/edit_soap_note/edit_soap_note_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Models/addendum.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Models/macros_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_notes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Utils/note_html.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/notes/new_expandable_widget.cpp
)
# The notes' HTML is parsed by Gumbo (HTML5 tree construction).
find_package(PkgConfig REQUIRED)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
target_link_libraries(App PRIVATE PkgConfig::GUMBO)
