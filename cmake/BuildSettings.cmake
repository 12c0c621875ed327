# Deployment settings: written into one generated header read by BuildConfig.
# The defaults point at the local stand-in server started by scripts/run.
set(NOTEWISE_API_BASE_URL "https://localhost:8443" CACHE STRING "Scheme, host and port of the API server")
set(NOTEWISE_WEB_SITE_URL "https://localhost:8443/" CACHE STRING "Public web site probed for connectivity")
set(NOTEWISE_CHAT_HOST "localhost:8444" CACHE STRING "Host (and port) of the chat WebSocket")
set(NOTEWISE_FLAG_IMAGE_HOST "https://localhost:8443/flags/" CACHE STRING "Base address of the flag images")
set(NOTEWISE_PROFILE_IMAGE_HOST "https://localhost:8443/" CACHE STRING "Base address of profile images")
# The stand-in's authority is trusted by development builds only; the release preset sets none.
set(NOTEWISE_EXTRA_CA_FILE "${CMAKE_BINARY_DIR}/stand-in/ca.pem" CACHE FILEPATH
    "Optional PEM file of extra trusted certificate authorities (empty for none); read once at start-up")
