<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="demo_tiles" tilewidth="40" tileheight="40" tilecount="4" columns="4">
 <tile id="0"><properties><property name="kind" value="grass"/></properties></tile>
 <tile id="1"><properties><property name="kind" value="path"/></properties></tile>
 <tile id="2"><properties><property name="kind" value="stone"/><property name="buildable" type="bool" value="true"/></properties></tile>
 <tile id="3"><properties><property name="kind" value="water"/></properties></tile>
 <image source="demo_tiles.png" width="160" height="40"/>
</tileset>
