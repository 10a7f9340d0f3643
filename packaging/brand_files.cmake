# The brand's files made at build time by mivra_brand_files (packaging/): the
# fields the build adds to the brand table's, and the platform resources of
# the runner. Included before the targets that use them.

string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$" version_parts "${MIVRA_VERSION}")
string(TOLOWER "${MIVRA_BRAND}" brand_lower)
set(MIVRA_PACKAGE_NAME "mivra-${brand_lower}")
set(MIVRA_BRAND_FILE_FIELDS
    "VERSION=${MIVRA_VERSION}"
    "VERSION_NUMBER=${PROJECT_VERSION}"
    "BUILD_NUMBER=${CMAKE_MATCH_4}"
    "VERSION_COMMAS=${CMAKE_MATCH_1},${CMAKE_MATCH_2},${CMAKE_MATCH_3},${CMAKE_MATCH_4}"
    "RELEASE_DATE=${MIVRA_RELEASE_DATE}"
    "PACKAGE=${MIVRA_PACKAGE_NAME}"
    "COMMAND=${MIVRA_PACKAGE_NAME}")
# The tool, run where it was built (with the test build's sanitizer settings).
# Qt's warnings (such as the runtime folder a build machine does not set) stay
# out of the build's output; the tool reports its own failures.
set(MIVRA_BRAND_FILES_COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=default.warning=false
                              ${MIVRA_SANITIZER_ENVIRONMENT} $<TARGET_FILE:mivra_brand_files>)

# Windows: the runner's resources (icon, version block, manifest). macOS: the
# bundle's Info.plist with the sign-in's URL scheme. Other builds make neither.
function(mivra_add_platform_resources target)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/platform)
  if(WIN32)
    add_custom_command(OUTPUT ${folder}/mivra.rc ${folder}/mivra.ico
      COMMAND ${MIVRA_BRAND_FILES_COMMAND} ico ${folder}/mivra.ico
      COMMAND ${MIVRA_BRAND_FILES_COMMAND} fill ${PROJECT_SOURCE_DIR}/packaging/windows/mivra.rc.in ${folder}/mivra.rc
              ${MIVRA_BRAND_FILE_FIELDS} ICON=${folder}/mivra.ico
              MANIFEST=${PROJECT_SOURCE_DIR}/packaging/windows/mivra.manifest
      DEPENDS mivra_brand_files ${PROJECT_SOURCE_DIR}/packaging/windows/mivra.rc.in
              ${PROJECT_SOURCE_DIR}/packaging/windows/mivra.manifest
      COMMENT "Writing the Windows resources"
      VERBATIM)
    target_sources(${target} PRIVATE ${folder}/mivra.rc)
  elseif(APPLE)
    # The bundle's Info.plist beside the program; with MIVRA_MACOS_BUNDLE the
    # program is built as an app bundle that carries it. That stays off until
    # the bundle also holds the libraries and assets the program looks for
    # beside itself.
    option(MIVRA_MACOS_BUNDLE "Build the program as a macOS app bundle" OFF)
    add_dependencies(${target} mivra_brand_files)
    if(MIVRA_MACOS_BUNDLE)
      set_target_properties(${target} PROPERTIES MACOSX_BUNDLE TRUE)
      set(plist $<TARGET_BUNDLE_CONTENT_DIR:${target}>/Info.plist)
    else()
      set(plist $<TARGET_FILE_DIR:${target}>/Info.plist)
    endif()
    # Written after the link, over the one CMake writes (CMake reads its own
    # template before anything is built).
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${MIVRA_BRAND_FILES_COMMAND} fill ${PROJECT_SOURCE_DIR}/packaging/macos/Info.plist.in ${plist}
              ${MIVRA_BRAND_FILE_FIELDS}
      VERBATIM)
  endif()
endfunction()

