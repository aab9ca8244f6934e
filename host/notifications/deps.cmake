# The listener waits on platform requests the way the media commands do and
# shares their text repair, so it builds on the media service library.
target_link_libraries(torvel_${feature} PUBLIC torvel_media)
