# The browser build, made with Debian's emscripten (tools/web.sh): game/, render/, audio/,
# records/ and session/ as they are, platform/ with its browser variants, and the front end of
# web/. The game's SSE2 code becomes WebAssembly SIMD (-msimd128 -msse2); the arithmetic stays
# uncontracted as on the desktop (-ffp-contract=off, set for every build above).
include(GNUInstallDirs)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_compile_options(-msimd128 -msse2 -Werror)
add_subdirectory(platform)
add_subdirectory(render)
add_subdirectory(game)
add_subdirectory(audio)
add_subdirectory(records)
add_subdirectory(session)
add_subdirectory(web)
