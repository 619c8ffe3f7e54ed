<?xml version="1.0"?>
<tileset version="1.10" name="t" tilewidth="8" tileheight="8" tilecount="1" columns="1">
 <image source="solid.png" width="8" height="8"/>
</tileset>
