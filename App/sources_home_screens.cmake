# Sources of the home_screens area; listed here while the area is built, folded into CMakeLists.txt afterwards.
target_sources(App PRIVATE
)
