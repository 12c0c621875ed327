# Tests of the note area: its actions against the stand-in, the section editor and its HTML format.
notewise_add_test(test_notes_actions SOURCES test_notes_actions.cpp LIBRARIES notewise_protocol_support)
notewise_add_test(test_note_html SOURCES test_note_html.cpp)
notewise_add_test(test_note_editor SOURCES test_note_editor.cpp LIBRARIES notewise_protocol_support)
