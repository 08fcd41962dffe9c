# The browser build: the engine and the game as on the desktop, built by emscripten against the libraries
# that scripts/build-web-libs made (CMAKE_FIND_ROOT_PATH names its prefix), and the page in web/.

# Only the static libraries exist there; the plain names the engine links stand for them.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(box2d CONFIG REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static" "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 plain)
  list(GET pair 1 static)
  if(NOT TARGET ${plain})
    add_library(${plain} INTERFACE IMPORTED)
    target_link_libraries(${plain} INTERFACE ${static})
  endif()
endforeach()
# The emscripten sysroot has an SDL2 package of its own that stands for a downloaded port.
list(GET CMAKE_FIND_ROOT_PATH 0 QUILLORA_WEB_LIBS)
string(FIND "${SDL2_DIR}" "${QUILLORA_WEB_LIBS}/" QUILLORA_SDL2_AT)
if(NOT QUILLORA_SDL2_AT EQUAL 0)
  message(FATAL_ERROR "SDL2 found at ${SDL2_DIR}, not in the web libraries (${QUILLORA_WEB_LIBS})")
endif()

# Emscripten's clang counts an init(...) that hides the base's init() as a warning under -Wall, which the
# desktop's gcc does not; the game's two-phase creation overloads init on purpose.
add_compile_options(-Wno-overloaded-virtual)

# One thread in the browser: the C library's own locks stand in.
add_library(Threads::Threads INTERFACE IMPORTED)

# The Java bridge compiles here too (it only runs when a JVM hands itself over, which a page never does);
# it needs only the JDK's headers.
find_program(QUILLORA_JAVAC javac REQUIRED NO_CMAKE_FIND_ROOT_PATH)
file(REAL_PATH "${QUILLORA_JAVAC}" QUILLORA_JAVAC_REAL)
get_filename_component(QUILLORA_JAVA_BIN "${QUILLORA_JAVAC_REAL}" DIRECTORY)
get_filename_component(QUILLORA_JAVA_HOME "${QUILLORA_JAVA_BIN}" DIRECTORY)
set(JNI_INCLUDE_DIRS "${QUILLORA_JAVA_HOME}/include" "${QUILLORA_JAVA_HOME}/include/linux")
if(NOT EXISTS "${QUILLORA_JAVA_HOME}/include/jni.h")
  message(FATAL_ERROR "no jni.h under ${QUILLORA_JAVA_HOME}/include")
endif()

# The page loads the resources from its packed data file, under this folder.
set(QUILLORA_RESOURCE_DIR "/Resources")

add_subdirectory(engine)
add_subdirectory(Classes)
add_subdirectory(web)
