# Sources of the tickets and feedback area.
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/tickets/create_ticket_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/tickets/feedback_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/tickets/ticket_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/tickets/ticket_chat_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Services/api_services_tickets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/tickets/create_ticket_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/tickets/feedback_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/tickets/support_routes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/tickets/support_widgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/tickets/ticket_chat_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/tickets/tickets_screen.cpp
)
