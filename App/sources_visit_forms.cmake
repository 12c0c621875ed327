# Sources of the patient forms beside a recording and the add-patient page.
qt_add_resources(NOTEWISE_VISIT_FORMS_RESOURCES ${CMAKE_CURRENT_LIST_DIR}/assets/visit_forms/visit_forms.qrc)
target_sources(App PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/add_appointment/add_appointment_bloc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bloc/add_appointment/patient_form_rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/patient_forms/add_patient_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/patient_forms/patient_form_parts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Views/patient_forms/pc_patient_screen.cpp
    ${NOTEWISE_VISIT_FORMS_RESOURCES}
)
