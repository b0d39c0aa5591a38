# Puts the web app together in OUT (cmake -P): the program's files, the page, the manifest and
# icons, the service worker with the list of what it keeps, and the .gz and .br twins.
cmake_minimum_required(VERSION 3.25)

# OUT is cleared first, so that nothing of an older build lingers in the worker's list; but
# only an earlier web app (it has VERSION) or an empty folder, never a folder named by mistake.
if(EXISTS ${OUT})
  file(GLOB present ${OUT}/*)
  if(present AND NOT EXISTS ${OUT}/VERSION)
    message(FATAL_ERROR "${OUT} holds files but no web app (no VERSION): not clearing it; "
                        "set MORUNDA_WEB_OUT to a new or empty folder")
  endif()
endif()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/icons)
# Marks the folder as ours from the start, so a run that fails half-way may clear it again.
file(WRITE ${OUT}/VERSION "unfinished\n")
file(COPY ${PROGRAM_DIR}/morunda.js ${PROGRAM_DIR}/morunda.wasm ${PROGRAM_DIR}/morunda.data
          ${SHELL_DIR}/index.html ${SHELL_DIR}/manifest.webmanifest DESTINATION ${OUT})
file(GLOB icons ${ICON_DIR}/*.png)
file(COPY ${icons} DESTINATION ${OUT}/icons)

# The worker's cache is named after the digest of every file it keeps, so that a new build
# replaces the old cache as a whole.
file(GLOB_RECURSE kept RELATIVE ${OUT} ${OUT}/*)
list(REMOVE_ITEM kept VERSION)
list(SORT kept)
set(digests "")
set(names "")
foreach(f ${kept})
  file(SHA256 ${OUT}/${f} digest)
  string(APPEND digests "${f} ${digest}\n")
  list(APPEND names "\"${f}\"")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 MORUNDA_WEB_VERSION)
list(JOIN names ", " MORUNDA_WEB_FILES)
configure_file(${SHELL_DIR}/sw.js.in ${OUT}/sw.js @ONLY)

# Twins only where they are smaller: PNGs and OGGs are compressed already.
file(GLOB_RECURSE all RELATIVE ${OUT} ${OUT}/*)
foreach(f ${all})
  if(f MATCHES "\\.(js|wasm|data|html|webmanifest|json)$")
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${OUT}/${f} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${OUT}/${f} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
file(WRITE ${OUT}/VERSION "${MORUNDA_WEB_VERSION}\n")
message(STATUS "web app ${MORUNDA_WEB_VERSION} in ${OUT}")
