<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:color="urn:tavrin:labeling:color">
<xsl:variable name="T_001">Summary</xsl:variable>
<xsl:variable name="T_002">Artists</xsl:variable>
<xsl:variable name="T_003">Albums</xsl:variable>
<xsl:variable name="T_004">Tracks</xsl:variable>
<xsl:variable name="T_005">Total Time</xsl:variable>
<xsl:variable name="T_006">Total Size</xsl:variable>
<xsl:variable name="T_007">Average Bitrate</xsl:variable>
<xsl:variable name="T_008">Average Size</xsl:variable>
<xsl:variable name="T_009">Average Length</xsl:variable>
<xsl:variable name="T_010">Average Rating</xsl:variable>
<xsl:variable name="T_011">No files are selected.</xsl:variable>
<xsl:variable name="T_012">This file is not in the library.</xsl:variable>
<xsl:variable name="T_013">No album is selected.</xsl:variable>
<xsl:variable name="T_014">No artist is selected.</xsl:variable>
<xsl:variable name="T_015">Track</xsl:variable>
<xsl:variable name="T_016">Album</xsl:variable>
<xsl:variable name="T_017">Artist</xsl:variable>
<xsl:variable name="T_018">One track of the device is selected.</xsl:variable>
</xsl:stylesheet>