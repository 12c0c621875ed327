# Sources of the scribe chat.
qt_add_resources(NOTEWISE_CHAT_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/chat/chat.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/pc_chat/chat_data_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/socket_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_chat/chat_container.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_chat/chat_layer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/pc_chat/chat_message_list.cpp
    ${NOTEWISE_CHAT_RESOURCES}
)
target_link_libraries(App PRIVATE Qt6::WebSockets)
