# Writes the page's service worker (Output) from its template: the cache named by the build's
# version and a SHA-256 over the page's files (each file's name and content, in the order given),
# and the list of those files. Run at build time, after every page file is in PageDir.
#   cmake -DPageDir=DIR -DFiles=a,b -DVersion=V -DTemplate=sw.js.in -DOutput=DIR/sw.js -P WebPageCache.cmake
foreach(required PageDir Files Version Template Output)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "WebPageCache.cmake needs -D${required}=")
    endif()
endforeach()
string(REPLACE "," ";" Files "${Files}")
set(digests "")
set(quoted "")
foreach(file IN LISTS Files)
    file(SHA256 ${PageDir}/${file} digest)
    string(APPEND digests "${file} ${digest}\n")
    list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 hash "${digests}")
string(SUBSTRING ${hash} 0 16 ElephantPageHash)
set(ElephantVersion ${Version})
list(JOIN quoted ", " ElephantPageFiles)
configure_file(${Template} ${Output} @ONLY)
