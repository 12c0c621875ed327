# Sources of the protocol area.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/dio_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/http_answer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/http_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/request_timeouts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/store_retrive_keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/tls_trust.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/url_genrator.cpp
)
