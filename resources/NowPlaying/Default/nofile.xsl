<?xml version="1.0" encoding="UTF-8"?>
<!-- The now-playing page while nothing plays. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="$T_NOFILE"/>
      <xsl:with-param name="body"><p class="empty" id="nofile"><xsl:value-of select="$T_NOFILE"/></p></xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
