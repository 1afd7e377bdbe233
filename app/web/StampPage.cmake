# After the link: the page learns the module's size (for its progress bar) and gets its icon.
#   cmake -DPAGE_DIR=<dir> -DICON=<favicon.svg> -P StampPage.cmake
file(SIZE "${PAGE_DIR}/index.wasm" wasm_bytes)
file(READ "${PAGE_DIR}/index.html" page)
string(REPLACE "@GYRELANCE_WASM_BYTES@" "${wasm_bytes}" page "${page}")
file(WRITE "${PAGE_DIR}/index.html" "${page}")
file(COPY "${ICON}" DESTINATION "${PAGE_DIR}")
