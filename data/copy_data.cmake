# Copies config/, tables/, resources/ and iwaddetect.cfg from SRC to DST when present.
foreach(dir config tables resources)
    if(EXISTS ${SRC}/${dir})
        file(COPY ${SRC}/${dir} DESTINATION ${DST})
    endif()
endforeach()
if(EXISTS ${SRC}/iwaddetect.cfg)
    file(COPY ${SRC}/iwaddetect.cfg DESTINATION ${DST})
endif()
