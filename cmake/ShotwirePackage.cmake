# Install layout and the Debian package. The program expects its self-extractor stub
# ("ztv_zip.sfx") and its manual beside the executable, so they live in one private folder
# with the small command that starts it, and the command on the PATH is a link to that.
set(SHOTWIRE_PROGRAM_DIR lib/shotwire)
# Installing and packaging need only the program and its icons (scripts/check-package builds
# those two), not every test program of the tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS shotwire shotwire-bin RUNTIME DESTINATION ${SHOTWIRE_PROGRAM_DIR})

install(PROGRAMS ${SHOTWIRE_SFX_STUB} DESTINATION ${SHOTWIRE_PROGRAM_DIR} RENAME ztv_zip.sfx)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/manual/ DESTINATION ${SHOTWIRE_PROGRAM_DIR})

install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${SHOTWIRE_PROGRAM_DIR}/shotwire \"\${bin}/shotwire\" SYMBOLIC)
")
# The hidden desktop entry names the program proper by its installed path, known only when
# installing (the package installs to /usr whatever the build was configured with).
set(SHOTWIRE_PICTURE_ENTRY com.quillmark.Shotwire.WindowPicture.desktop)
install(CODE "
  file(READ \"${PROJECT_SOURCE_DIR}/data/desktop/${SHOTWIRE_PICTURE_ENTRY}.in\" entry)
  string(REPLACE @SHOTWIRE_PROGRAM@
    \"\${CMAKE_INSTALL_PREFIX}/${SHOTWIRE_PROGRAM_DIR}/shotwire-bin\" entry \"\${entry}\")
  set(applications \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications\")
  file(WRITE \"\${applications}/${SHOTWIRE_PICTURE_ENTRY}\" \"\${entry}\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shotwire)
set(CPACK_PACKAGE_VENDOR Quillmark)
set(CPACK_PACKAGE_CONTACT "Quillmark <support@shotwire.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grab the screen, pin callouts on the picture and mail it")
set(CPACK_PACKAGE_DESCRIPTION
  "A tray tool that grabs the screen or the focused window into a picture tab, lets you pin\n callouts on the picture, and mails the result as JPEG files or archives.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the X11 platform, the SQLite
# driver, the SVG icon engine and the secret store's backend.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6svg6, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager")
set(CPACK_STRIP_FILES ON)
include(CPack)
