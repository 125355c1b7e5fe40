# The JUCE modules compile once into kestro_juce; the app, the tests and the
# benchmarks all link this one static library.
pkg_check_modules(KESTRO_SYSLIBS REQUIRED IMPORTED_TARGET libpng libjpeg zlib freetype2 alsa fontconfig)

add_library(kestro_juce STATIC)

target_link_libraries(kestro_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::KESTRO_SYSLIBS
        ${CMAKE_DL_LIBS}
        Threads::Threads)

target_compile_definitions(kestro_juce
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_AU=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_XRANDR=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_APPLICATION_NAME_STRING="Kestro 4"
        JUCE_APPLICATION_VERSION_STRING="4.0.0")

# JUCE's module targets are linked PRIVATE (so their sources compile only
# here); re-export what users of the library need to see.
target_compile_definitions(kestro_juce INTERFACE
    $<TARGET_PROPERTY:kestro_juce,COMPILE_DEFINITIONS>)
target_include_directories(kestro_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:kestro_juce,INCLUDE_DIRECTORIES>)

# JUCE's own code is not held to our warning level.
target_compile_options(kestro_juce PRIVATE -w)
