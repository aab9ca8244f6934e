# Script mode: writes a GResource description of every file under SOURCE_DIR
# (or PLACEHOLDER_DIR when SOURCE_DIR holds no index.html) and compiles it into
# the C source OUTPUT, exposing the resource as torvel_ui_get_resource().
#
#   cmake -DSOURCE_DIR=... -DPLACEHOLDER_DIR=... -DOUTPUT=... -DCOMPILER=... -P embed_ui.cmake
if(EXISTS "${SOURCE_DIR}/index.html")
  set(root "${SOURCE_DIR}")
else()
  message(STATUS "No built UI in ${SOURCE_DIR}; embedding the placeholder page")
  set(root "${PLACEHOLDER_DIR}")
endif()

file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*")
list(SORT files)
set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/com/torvel/ui\">\n")
foreach(file IN LISTS files)
  string(REPLACE "&" "&amp;" escaped "${file}")
  string(REPLACE "<" "&lt;" escaped "${escaped}")
  string(APPEND xml "    <file>${escaped}</file>\n")
endforeach()
string(APPEND xml "  </gresource>\n</gresources>\n")

set(description "${OUTPUT}.gresource.xml")
file(WRITE "${description}" "${xml}")
execute_process(
  COMMAND "${COMPILER}" "--sourcedir=${root}" --generate-source --c-name torvel_ui "--target=${OUTPUT}"
          "${description}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "glib-compile-resources failed for ${root}")
endif()
