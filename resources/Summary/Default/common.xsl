<?xml version="1.0" encoding="UTF-8"?>
<!-- What every page of the Default summary skin shares: the page frame, its look, the field table, and the
     English texts that the skin's labeling.xsl (written from the language file at start) replaces. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-system="about:legacy-compat"/>

  <xsl:param name="template_path"/>
  <xsl:param name="template_path_escaped"/>
  <xsl:param name="active_charset" select="'UTF-8'"/>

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

  <!-- The page around a body: $title as heading, then what the caller puts in. -->
  <xsl:template name="page">
    <xsl:param name="title"/>
    <xsl:param name="body"/>
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <style>
          body { font-family: sans-serif; font-size: 9pt; margin: 0; color: #202020; background: #ffffff; }
          h1 { font-size: 10pt; margin: 0; padding: 6px 8px; color: #ffffff; background: #4a6f96; }
          table { border-collapse: collapse; width: 100%; }
          td { padding: 3px 8px; border-bottom: 1px solid #e4e8ee; vertical-align: top; }
          td.name { color: #5a6470; white-space: nowrap; width: 45%; }
          td.value { font-weight: bold; word-break: break-word; }
          p.note { padding: 12px 8px; color: #5a6470; }
          .stars { color: #d08a00; letter-spacing: 1px; }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <xsl:copy-of select="$body"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="note-page">
    <xsl:param name="title" select="$T_001"/>
    <xsl:param name="text"/>
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$title"/>
      <xsl:with-param name="body"><p class="note"><xsl:value-of select="$text"/></p></xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- One row a field: "field" elements with a name and a content, and plain elements with text. -->
  <xsl:template name="field-table">
    <xsl:param name="fields"/>
    <table>
      <xsl:for-each select="$fields">
        <tr>
          <td class="name">
            <xsl:choose>
              <xsl:when test="@name"><xsl:value-of select="@name"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="local-name()"/></xsl:otherwise>
            </xsl:choose>
          </td>
          <td class="value">
            <xsl:choose>
              <xsl:when test="@content"><xsl:value-of select="@content"/></xsl:when>
              <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
            </xsl:choose>
          </td>
        </tr>
      </xsl:for-each>
    </table>
  </xsl:template>

  <!-- The page of one item (a track, an album, an artist): its name as heading, its fields below. -->
  <xsl:template name="item-page">
    <xsl:param name="kind"/>
    <xsl:variable name="item" select="/*"/>
    <xsl:variable name="name" select="($item/@name | $item/name)[1]"/>
    <xsl:call-template name="page">
      <xsl:with-param name="title">
        <xsl:choose>
          <xsl:when test="string($name) != ''"><xsl:value-of select="$name"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$kind"/></xsl:otherwise>
        </xsl:choose>
      </xsl:with-param>
      <xsl:with-param name="body">
        <xsl:call-template name="field-table">
          <xsl:with-param name="fields" select="$item//field | $item/*[not(*) and local-name() != 'name']"/>
        </xsl:call-template>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- Bytes as the user reads them. -->
  <xsl:template name="size">
    <xsl:param name="bytes"/>
    <xsl:choose>
      <xsl:when test="string(number($bytes)) = 'NaN'"><xsl:value-of select="$bytes"/></xsl:when>
      <xsl:when test="$bytes &gt;= 1073741824"><xsl:value-of select="format-number($bytes div 1073741824, '0.00')"/> GB</xsl:when>
      <xsl:when test="$bytes &gt;= 1048576"><xsl:value-of select="format-number($bytes div 1048576, '0.0')"/> MB</xsl:when>
      <xsl:when test="$bytes &gt;= 1024"><xsl:value-of select="format-number($bytes div 1024, '0')"/> KB</xsl:when>
      <xsl:otherwise><xsl:value-of select="$bytes"/> B</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
