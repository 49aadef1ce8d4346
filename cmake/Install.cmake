# `cmake --install <build> --prefix P` lays the program out as the build folder does:
# the executables with config/, tables/, resources/ and iwaddetect.cfg beside them, in
# P/lib/zembrak3 (the program finds its data beside its own real path), reached from
# P/bin through symbolic links; the desktop entry, the icons and the MIME type of
# patches under P/share.
set(Z3_INSTALL_PROGRAM_DIR lib/zembrak3)

set(z3_installed_programs)
foreach(target zembrak3 zembrak3-cli)
    if(TARGET ${target})
        install(TARGETS ${target} RUNTIME DESTINATION ${Z3_INSTALL_PROGRAM_DIR})
        list(APPEND z3_installed_programs ${target})
    endif()
endforeach()
install(DIRECTORY data/config data/tables data/resources DESTINATION ${Z3_INSTALL_PROGRAM_DIR})
install(FILES data/iwaddetect.cfg DESTINATION ${Z3_INSTALL_PROGRAM_DIR})

set(z3_icons ${CMAKE_CURRENT_SOURCE_DIR}/data/desktop/icons)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${z3_icons}/zembrak3-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME zembrak3.png)
endforeach()
install(FILES ${z3_icons}/zembrak3.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES data/desktop/zembrak3-mime.xml DESTINATION share/mime/packages RENAME zembrak3.xml)

# The prefix is known only when installing (--prefix may differ from the configured
# one), so the links and the desktop entry's command are made then.
install(CODE "
    set(z3_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${z3_root}/bin\" \"\${z3_root}/share/applications\")
    foreach(program ${z3_installed_programs})
        file(CREATE_LINK ../${Z3_INSTALL_PROGRAM_DIR}/\${program} \"\${z3_root}/bin/\${program}\" SYMBOLIC)
    endforeach()
    set(Z3_INSTALLED_EDITOR \"\${CMAKE_INSTALL_PREFIX}/bin/zembrak3\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/data/desktop/zembrak3.desktop.in\"
                   \"\${z3_root}/share/applications/zembrak3.desktop\" @ONLY)
    message(STATUS \"Installing: \${z3_root}/share/applications/zembrak3.desktop\")
    # Straight into a live prefix (no staging folder): let the desktop know at once.
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
        find_program(z3_update_mime update-mime-database)
        find_program(z3_update_desktop update-desktop-database)
        if(z3_update_mime)
            execute_process(COMMAND \${z3_update_mime} \"\${z3_root}/share/mime\")
        endif()
        if(z3_update_desktop)
            execute_process(COMMAND \${z3_update_desktop} \"\${z3_root}/share/applications\")
        endif()
    endif()
")
