# Sources of the store area.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Services/box_file.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/box_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/hive_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/pending_upload_queue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/recordings_folder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/secure_store.cpp
)
find_package(ZLIB REQUIRED)
find_package(Qt6Keychain REQUIRED)
target_link_libraries(App PRIVATE ZLIB::ZLIB qt6keychain)
