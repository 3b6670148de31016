<?xml version="1.0" encoding="UTF-8"?>
<!-- The now-playing page of a file that is not in the library. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_NOTINDB"/>
      <xsl:with-param name="body"><p class="empty" id="notindatabase"><xsl:value-of select="$T_NOTINDB"/></p></xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
