# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install`
# puts in place, installed into /usr, with its dependencies found from the executables.
install(FILES data/desktop/zembrak3.metainfo.xml DESTINATION share/metainfo
        RENAME io.github.zembrak3.Zembrak3.metainfo.xml)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zembrak3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zembrak3 developers")
set(CPACK_PACKAGE_CONTACT "The Zembrak3 developers <zembrak3@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DeHackEd patch editor for Doom-engine games")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "DeHackEd patch editor for Doom-engine games\n"
    " Zembrak3 edits the data tables of a Doom-engine game (things, states, sounds,\n"
    " texts, weapons, ammunition, cheats, miscellaneous values and par times) and\n"
    " saves the difference as a classic or Boom-extended DeHackEd patch. It opens\n"
    " DEHACKED lumps in WADs and tries patches in the installed engines.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The desktop entry names the installed editor, so the staged install must see the
# final prefix: DESTDIR staging with CMAKE_INSTALL_PREFIX /usr.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display plugins at run time, so no library names them; Debian ships them
# apart and only recommends them, and without them the editor cannot open a window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "freedoom | game-data-packager")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "woof-doom, dsda-doom, chocolate-doom, crispy-doom")
set(CPACK_STRIP_FILES ON)
include(CPack)
